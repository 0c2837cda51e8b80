#include "remote/ProxySelection.h"

#include "platform/AppContext.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Gpt4RequestData.h"
#include "remote/PeriodChecks.h"
#include "storage/PreferenceKeys.h"

#include <QDebug>
#include <exception>

namespace fenx {

namespace {

QString defaultProxyUrl()
{
    return AppContext::instance().settings.defaultProxyUrl();
}

qint64 nowMs()
{
    return AppContext::instance().platform.clock->nowMs();
}

// The list must not be empty.
QString randomElement(const QStringList& list)
{
    return list.at(AppContext::instance().platform.random->nextInt(int(list.size())));
}

// The proxy switches are on when absent and need no sign-in.
bool switchOn(const QString& key)
{
    return funcEnable(key, AppContext::instance().currentUserId);
}

bool nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

QString randomOneProxyUrl()
{
    const auto config = GlobalRemoteConfig::current();
    if (config->proxyUrlList.isEmpty())
        return defaultProxyUrl();
    return randomElement(config->proxyUrlList);
}

std::optional<QString> getSecurityProxyUrl(const Preferences& store)
{
    try {
        if (!switchOn(funckeys::kEnableSecurityModeSwitch))
            return std::nullopt;
        const bool manual = store.getBool(prefkeys::kEnableSecurity).value_or(false);
        const bool automatic = store.getBool(prefkeys::kAutoEnableSecurity).value_or(false);
        const auto config = GlobalRemoteConfig::current();
        const QStringList& urls = config->networkParam.securityProxyUrl;
        if ((manual || automatic) && !urls.isEmpty())
            return randomElement(urls);
        return std::nullopt;
    } catch (const std::exception& error) {
        qDebug() << "security proxy:" << error.what();
        return defaultProxyUrl();
    }
}

bool usedSecurityMode(const Preferences& store)
{
    return nonEmpty(getSecurityProxyUrl(store));
}

QString getProxyUrl(Preferences& store, bool useGPT4)
{
    try {
        const std::optional<QString> security = getSecurityProxyUrl(store);
        const bool securityMode = nonEmpty(security);
        if (useGPT4 && switchOn(funckeys::kEnableNewGPT4ApiKeyRequest)) {
            // A record that does not decode leaves the choice to the steps below.
            if (const auto gpt4 = readGpt4RequestData(secretStore())) {
                if (securityMode && !gpt4->securityUrl.isEmpty())
                    return gpt4->securityUrl;
                if (!gpt4->url.isEmpty())
                    return gpt4->url;
            }
        }
        if (securityMode)
            return *security;
        if (!switchOn(funckeys::kEnableProxyAutoSwitch))
            return GlobalRemoteConfig::current()->proxy;
        const QString dynamic = store.getString(prefkeys::kDynamicProxyUrl).value_or(QString());
        if (!dynamic.isEmpty())
            return dynamic;
        const QString drawn = randomOneProxyUrl();
        store.setString(prefkeys::kDynamicProxyUrl, drawn);
        return drawn;
    } catch (const std::exception& error) {
        qDebug() << "proxy:" << error.what();
        return defaultProxyUrl();
    }
}

void touchSecurityMode(Preferences& store)
{
    try {
        if (!switchOn(funckeys::kEnableSecurityModeSwitch))
            return;
        const auto config = GlobalRemoteConfig::current();
        const NetworkParam& network = config->networkParam;
        // A failure is close to the previous one inside the window; the first failure never is.
        const bool close =
            store.getInt(prefkeys::kLastTouchSecurityTime).has_value() &&
            !checkKeyTimeSP(prefkeys::kLastTouchSecurityTime, store, 0, 0, network.securityModeDurationSec);
        const qint64 now = nowMs();
        if (close) {
            const qint64 previous = store.getInt(prefkeys::kTouchSecurityTimes).value_or(0);
            if (previous < qint64(network.securityModeErrorSize) - 1) {
                store.setInt(prefkeys::kTouchSecurityTimes, previous + 1);
            } else {
                store.setInt(prefkeys::kTouchSecurityTimes, 0);
                store.setBool(prefkeys::kAutoEnableSecurity, true);
                store.setInt(prefkeys::kAutoEnableSecurityTime, now);
            }
        } else {
            store.setInt(prefkeys::kTouchSecurityTimes, 1);
        }
        store.setInt(prefkeys::kLastTouchSecurityTime, now);
    } catch (const std::exception& error) {
        qDebug() << "security mode count:" << error.what();
    }
}

void changeSecurityMode(Preferences& store, bool on)
{
    try {
        if (switchOn(funckeys::kEnableSecurityModeSwitch))
            store.setBool(prefkeys::kEnableSecurity, on);
    } catch (const std::exception& error) {
        qDebug() << "security mode switch:" << error.what();
    }
}

void redrawDynamicProxy(Preferences& store)
{
    store.setString(prefkeys::kDynamicProxyUrl, randomOneProxyUrl());
}

void resetAutoSecurityMode(Preferences& store)
{
    store.setBool(prefkeys::kAutoEnableSecurity, false);
    store.setInt(prefkeys::kAutoEnableSecurityTime, nowMs());
}

} // namespace fenx
