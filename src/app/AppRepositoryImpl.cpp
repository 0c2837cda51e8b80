/*
 * Carries out the start-up steps in order and returns a state marked successful once the last one
 * is done.
 */
#include "app/AppRepositoryImpl.h"

#include "autocode/AutoCodeSteps.h"
#include "remote/RemoteConfigRepository.h"
#include "remote/Services.h"

namespace fenx {

AppRepositoryImpl::AppRepositoryImpl(Services& services)
    : m_services(services)
{}

QCoro::Task<AppState> AppRepositoryImpl::initApp(QString dbPath)
{
    Services& context = m_services;
    AppState state;
    // Without package information the version stays at the default "1.0.0" and currentAppVersion
    // is left as it was.
    if (context.platform.packageInfo) {
        state.appConfig.version = context.platform.packageInfo->packageInfo().version;
        context.currentAppVersion = state.appConfig.version;
    }
    context.database.openDb(dbPath, context.platform.clock.get());
    AutoCodeSteps::clearUnfinishedSpellFolders(context);
    RemoteConfigRepository remoteConfig(context);
    co_await remoteConfig.initRemoteConfig();
    state.dbPath = dbPath;
    // An exception from a step above goes to the awaiting caller instead.
    state.initSuccess = true;
    co_return state;
}

} // namespace fenx
