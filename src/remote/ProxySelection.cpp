#include "remote/ProxySelection.h"

#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Gpt4RequestData.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"

#include <QDebug>
#include <exception>

namespace fenx {

namespace {

QString defaultProxyUrl(const Services& services)
{
    return services.settings.defaultProxyUrl();
}

// The list must not be empty.
QString randomElement(const Services& services, const QStringList& list)
{
    // at() needs an index from 0 to size - 1, so an empty list has no valid draw.
    return list.at(services.platform.random->nextInt(int(list.size())));
}

// The proxy switches are on when absent and need no sign-in.
bool switchOn(const Services& services, const QString& key)
{
    return funcEnable(services, key, services.user.id());
}

bool nonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

// An empty list falls back to the default address from the settings.
QString randomOneProxyUrl(const Services& services)
{
    const auto config = services.remote.current();
    if (config->proxyUrlList.isEmpty())
        return defaultProxyUrl(services);
    return randomElement(services, config->proxyUrlList);
}

// None means security mode is not in force: its switch is off, neither flag is set, or no security
// address is configured. An exception gives the default address instead of none.
std::optional<QString> getSecurityProxyUrl(const Services& services)
{
    Preferences& store = services.preferences();
    try {
        if (!switchOn(services, funckeys::kEnableSecurityModeSwitch))
            return std::nullopt;
        const bool manual = store.getBool(prefkeys::kEnableSecurity).value_or(false);
        const bool automatic = store.getBool(prefkeys::kAutoEnableSecurity).value_or(false);
        const auto config = services.remote.current();
        const QStringList& urls = config->networkParam.securityProxyUrl;
        if ((manual || automatic) && !urls.isEmpty())
            return randomElement(services, urls);
        return std::nullopt;
    } catch (const std::exception& error) {
        qDebug() << "security proxy:" << error.what();
        return defaultProxyUrl(services);
    }
}

bool usedSecurityMode(const Services& services)
{
    return nonEmpty(getSecurityProxyUrl(services));
}

QString getProxyUrl(const Services& services, bool useGPT4)
{
    Preferences& store = services.preferences();
    try {
        const std::optional<QString> security = getSecurityProxyUrl(services);
        const bool securityMode = nonEmpty(security);
        if (useGPT4 && switchOn(services, funckeys::kEnableNewGPT4ApiKeyRequest)) {
            // A record that does not decode leaves the choice to the steps below.
            if (const auto gpt4 = readGpt4RequestData(services.secrets())) {
                if (securityMode && !gpt4->securityUrl.isEmpty())
                    return gpt4->securityUrl;
                if (!gpt4->url.isEmpty())
                    return gpt4->url;
            }
        }
        if (securityMode)
            return *security;
        if (!switchOn(services, funckeys::kEnableProxyAutoSwitch))
            return services.remote.current()->proxy;
        QString dynamic = store.getString(prefkeys::kDynamicProxyUrl).value_or(QString());
        if (!dynamic.isEmpty())
            return dynamic;
        QString drawn = randomOneProxyUrl(services);
        store.setString(prefkeys::kDynamicProxyUrl, drawn);
        return drawn;
    } catch (const std::exception& error) {
        qDebug() << "proxy:" << error.what();
        return defaultProxyUrl(services);
    }
}

void touchSecurityMode(const Services& services)
{
    Preferences& store = services.preferences();
    try {
        if (!switchOn(services, funckeys::kEnableSecurityModeSwitch))
            return;
        const auto config = services.remote.current();
        const NetworkParam& network = config->networkParam;
        // A failure is close to the previous one inside the window; the first failure never is.
        const bool close = store.getInt(prefkeys::kLastTouchSecurityTime).has_value() &&
                           !checkKeyTimeSP(prefkeys::kLastTouchSecurityTime, store, services.nowMs(), 0, 0,
                                           network.securityModeDurationSec);
        const qint64 now = services.nowMs();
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

// Changes only the manual flag; an automatic flag already set keeps security mode on even after on
// = false.
void changeSecurityMode(const Services& services, bool on)
{
    Preferences& store = services.preferences();
    try {
        if (switchOn(services, funckeys::kEnableSecurityModeSwitch))
            store.setBool(prefkeys::kEnableSecurity, on);
    } catch (const std::exception& error) {
        qDebug() << "security mode switch:" << error.what();
    }
}

// Replaces the stored draw even when one exists; the new draw may be the same address.
void redrawDynamicProxy(const Services& services)
{
    services.preferences().setString(prefkeys::kDynamicProxyUrl, randomOneProxyUrl(services));
}

// Clears only the automatic flag, leaving the manual one and the failure count. The time is
// written here too, so it marks the flag's last change in either direction.
void resetAutoSecurityMode(const Services& services)
{
    Preferences& store = services.preferences();
    store.setBool(prefkeys::kAutoEnableSecurity, false);
    store.setInt(prefkeys::kAutoEnableSecurityTime, services.nowMs());
}

} // namespace fenx
