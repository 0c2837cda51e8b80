/*
 * Loads a record in three stages: obtain a text, install it, then bring the stored preferences in
 * line with the record in force. The text comes from the caller's initRequest or, when that is
 * skipped, fails or yields nothing, from RequestChange. A missing or unreadable text ends the load
 * before the last stage, while an empty one skips only the install.
 */
#include "remote/RemoteConfigRepository.h"

#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RemoteConfigParser.h"
#include "remote/RequestChange.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"

#include <QDebug>

namespace fenx {

namespace {

// Parses text over the record in force and installs the result; false, printed, when it cannot be read.
bool installRecord(Services& services, const QString& text)
{
    // Parsing builds a separate record, so a throw from it leaves both the record in force and
    // currentAppVersion as they were.
    try {
        GlobalRemoteConfig config = parseRemoteConfig(text.toUtf8(), *services.remote.current(), services);
        if (services.platform.packageInfo)
            services.currentAppVersion = services.platform.packageInfo->packageInfo().version;
        // Has to precede the install, which moves config away.
        warnUnreadableVersions(config, services.currentAppVersion);
        services.remote.install(std::move(config));
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "remote config: the record was not installed:" << error.what();
        return false;
    }
}

void afterLoad(Services& services)
{
    Preferences& preferences = services.preferences();
    preferences.setBool(prefkeys::kIsFirstStart, false);
    const QString proxy = services.remote.current()->proxy;
    if (!proxy.isEmpty()) {
        preferences.setString(prefkeys::kProxyServer, proxy);
        preferences.setString(prefkeys::kProxyServerOnline, proxy);
    } else {
        // With no proxy in the record, kProxyServerOnline keeps its earlier value.
        preferences.setString(prefkeys::kProxyServer, services.settings.defaultProxyUrl());
    }
    services.texts.initLocalSystemMessage(preferences);
}

} // namespace

RemoteConfigRepository::RemoteConfigRepository(Services& services)
    : m_services(&services)
{}

QCoro::Task<> RemoteConfigRepository::initRemoteConfig(bool isLogin, InitRequest initRequest)
{
    // Everything used after a suspension lives in this frame: the repository may be gone by then.
    const QPointer<Services> services = m_services;
    if (!services)
        co_return;
    // Written before any fetch, so a load that fails moves this time too.
    services->preferences().setInt(prefkeys::kRemoteConfigUpdateTime, services->nowMs());

    QString text;
    if (isLogin && initRequest && !services->remote.fetchedFromLeanCloud) {
        try {
            text = co_await initRequest();
        } catch (const std::exception& error) {
            qWarning().noquote() << "remote config: the backend copy failed:" << error.what();
        }
        if (!services)
            co_return;
    }
    if (text.isEmpty()) {
        RequestChange request(*services);
        const std::optional<QString> fetched = co_await request.initRequest();
        if (!services)
            co_return;
        if (!fetched) {
            qWarning().noquote() << "remote config: no record and no cached copy; the record in force stays";
            co_return;
        }
        text = *fetched;
    }
    // The text can still be empty here, for example after a non-200 status with nothing cached;
    // afterLoad then stores the proxy of the unchanged record.
    if (!text.isEmpty() && !installRecord(*services, text))
        co_return;
    afterLoad(*services);
}

} // namespace fenx
