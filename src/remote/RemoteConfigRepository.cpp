#include "remote/RemoteConfigRepository.h"

#include "platform/AppContext.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RemoteConfigParser.h"
#include "remote/RequestChange.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"

#include <QDebug>
#include <QNetworkAccessManager>

namespace fenx {

namespace {

// Parses text over the record in force and installs the result; false, printed, when it cannot be read.
bool installRecord(const QString& text)
{
    try {
        GlobalRemoteConfig config = parseRemoteConfig(text.toUtf8(), *GlobalRemoteConfig::current());
        AppContext& context = AppContext::instance();
        if (context.platform.packageInfo)
            context.currentAppVersion = context.platform.packageInfo->packageInfo().version;
        warnUnreadableVersions(config, context.currentAppVersion);
        GlobalRemoteConfig::install(std::move(config));
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "remote config: the record was not installed:" << error.what();
        return false;
    }
}

void afterLoad(Preferences& preferences)
{
    preferences.setBool(prefkeys::kIsFirstStart, false);
    const QString proxy = GlobalRemoteConfig::current()->proxy;
    if (!proxy.isEmpty()) {
        preferences.setString(prefkeys::kProxyServer, proxy);
        preferences.setString(prefkeys::kProxyServerOnline, proxy);
    } else {
        preferences.setString(prefkeys::kProxyServer, AppContext::instance().settings.defaultProxyUrl());
    }
    initLocalSystemMessage(preferences);
}

} // namespace

RemoteConfigRepository::RemoteConfigRepository(QNetworkAccessManager& network)
    : m_network(&network)
{}

QCoro::Task<> RemoteConfigRepository::initRemoteConfig(bool isLogin, InitRequest initRequest)
{
    // Everything used after a suspension lives in this frame: the repository may be gone by then.
    const QPointer<QNetworkAccessManager> network = m_network;
    const AppContext& context = AppContext::instance();
    const std::shared_ptr<Preferences> preferences = context.platform.preferences;
    preferences->setInt(prefkeys::kRemoteConfigUpdateTime, context.platform.clock->nowMs());

    QString text;
    if (isLogin && initRequest && !RequestChange::fetchedFromLeanCloud()) {
        try {
            text = co_await initRequest();
        } catch (const std::exception& error) {
            qWarning().noquote() << "remote config: the backend copy failed:" << error.what();
        }
    }
    if (text.isEmpty()) {
        if (!network) {
            qWarning().noquote() << "remote config: no network client; the record in force stays";
            co_return;
        }
        RequestChange request(*network);
        const std::optional<QString> fetched = co_await request.initRequest();
        if (!fetched) {
            qWarning().noquote() << "remote config: no record and no cached copy; the record in force stays";
            co_return;
        }
        text = *fetched;
    }
    if (!text.isEmpty() && !installRecord(text))
        co_return;
    afterLoad(*preferences);
}

} // namespace fenx
