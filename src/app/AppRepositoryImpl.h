#pragma once

#include "app/AppState.h"

#include <QCoro/QCoroTask>

namespace fenx {

class Services;

// Opens the chat database and loads the remote configuration for start-up.
class AppRepositoryImpl {
public:
    explicit AppRepositoryImpl(Services& services);

    Services& services() const { return m_services; }

    // Reads the version, opens the database at dbPath and loads the remote configuration; throws when
    // the database cannot be opened.
    QCoro::Task<AppState> initApp(QString dbPath);

private:
    Services& m_services;
};

} // namespace fenx
