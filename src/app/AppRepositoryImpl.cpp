#include "app/AppRepositoryImpl.h"

#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/RemoteConfigRepository.h"
#include "storage/LocalDb.h"

namespace fenx {

AppRepositoryImpl::AppRepositoryImpl(QNetworkAccessManager& network)
    : m_network(network)
{}

QCoro::Task<AppState> AppRepositoryImpl::initApp(QString dbPath)
{
    AppContext& context = AppContext::instance();
    AppState state;
    if (context.platform.packageInfo) {
        state.appConfig.version = context.platform.packageInfo->packageInfo().version;
        context.currentAppVersion = state.appConfig.version;
    }
    LocalDb::instance().openDb(dbPath);
    AutoCodeSteps::clearUnfinishedSpellFolders();
    RemoteConfigRepository remoteConfig(m_network);
    co_await remoteConfig.initRemoteConfig();
    state.dbPath = dbPath;
    state.initSuccess = true;
    co_return state;
}

} // namespace fenx
