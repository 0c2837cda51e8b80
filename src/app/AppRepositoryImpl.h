#pragma once

#include "app/AppState.h"

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace fenx {

// Opens the chat database and loads the remote configuration for start-up.
class AppRepositoryImpl {
public:
    explicit AppRepositoryImpl(QNetworkAccessManager& network);

    // Reads the version, opens the database at dbPath and loads the remote configuration; throws when
    // the database cannot be opened.
    QCoro::Task<AppState> initApp(QString dbPath);

private:
    QNetworkAccessManager& m_network;
};

} // namespace fenx
