#pragma once

#include "platform/Platform.h"

#include "app/AppRepositoryImpl.h"
#include "app/AppState.h"
#include "util/StateHolder.h"

#include <QObject>

namespace fenx {

// Runs start-up and publishes how far it got.
class AppBloc final : public QObject, public StateHolder<AppState> {
    Q_OBJECT
public:
    explicit AppBloc(AppRepositoryImpl& repository, QObject* parent = nullptr);

    QCoro::Task<> initApp();
    // Runs start-up once more from the starting state, after a failed start's database file was replaced.
    void startAgain();
    // The chat database's file: the application-support folder joined with the application name + ".db".
    static QString databasePath(const Platform& platform);

private:
    AppRepositoryImpl& m_repository;
};

} // namespace fenx
