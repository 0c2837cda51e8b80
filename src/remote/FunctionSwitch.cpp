/*
 * Decides whether a switch or a minimum version applies to the running client, from the remote
 * record in force. A switch entry passes through login, share, platform and version gates before
 * the user's hash bucket settles it, so the same id gets the same answer while the entry and the
 * client stay unchanged. Each question takes the record afresh, so a newly installed one counts
 * from the next call.
 */
#include "remote/FunctionSwitch.h"

#include "remote/GlobalRemoteConfig.h"
#include "remote/Services.h"
#include "util/PlatformList.h"
#include "util/Version.h"

#include <QDebug>

namespace fenx {

namespace {

// 32-bit FNV-1a: stable across runs and platforms, unlike the seeded hashes of the standard libraries.
quint32 stableHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // Xor comes before the multiply, as FNV-1a requires; swapping them would move users to
        // other buckets. The cast keeps bytes above 127 from being sign-extended where char is
        // signed.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The share as a whole percentage, truncated; anything beyond 100 stays beyond it.
int wholePercent(double enablePercent)
{
    const double scaled = enablePercent * 100.0;
    // The cap also keeps a huge share from overflowing the cast to int. 0.255 gives 25, while 1.5
    // gives 101, which hitEnableFunc refuses, so such an entry is off for all users.
    return scaled >= 101.0 ? 101 : static_cast<int>(scaled);
}

} // namespace

bool funcEnable(const Services& services, const QString& key, const QString& userId, bool defaultValue,
                bool needLogin)
{
    // Holding the shared pointer keeps the record alive while entry points into its list.
    const auto config = services.remote.current();
    const NewFunction* entry = nullptr;
    for (const NewFunction& function : config->newFunctionList) {
        if (function.key == key)
            entry = &function;
    }
    if (!entry)
        return defaultValue;
    if (needLogin && userId.isEmpty())
        return false;
    // Written as a negated comparison so that NaN is refused here too and never reaches the cast
    // in wholePercent.
    if (!(entry->enablePercent > 0.0))
        return false;
    const AppContext& context = services;
    if (!platformListNames(entry->enablePlatform, operatingSystemName(context.platform.os)))
        return false;
    // A version that cannot be read cannot show the running one is recent enough.
    if (checkVersion(context.currentAppVersion, entry->minAppVersionString).value_or(true))
        return false;
    return hitEnableFunc(userId, wholePercent(entry->enablePercent));
}

bool belowMinAppVersion(const Services& services)
{
    const auto config = services.remote.current();
    if (config->minAppVersionString.isEmpty())
        return false;
    return checkVersion(services.currentAppVersion, config->minAppVersionString).value_or(false);
}

void warnUnreadableVersions(const GlobalRemoteConfig& config, const QString& runningVersion)
{
    if (!parseVersion(runningVersion))
        qWarning().noquote() << "the running version" << runningVersion
                             << "cannot be read: switches with an entry are off, no minimum version applies";
    if (!config.minAppVersionString.isEmpty() && !parseVersion(config.minAppVersionString))
        qWarning().noquote() << "remote config: the minimum version" << config.minAppVersionString
                             << "cannot be read; no minimum applies";
    for (const NewFunction& function : config.newFunctionList) {
        if (!parseVersion(function.minAppVersionString))
            qWarning().noquote() << "remote config: the switch" << function.key << "has a minimum version"
                                 << function.minAppVersionString << "that cannot be read; it is off";
    }
}

bool hitEnableFunc(const QString& userId, int percent)
{
    if (percent < 0 || percent > 100)
        return false;
    // A raised percentage keeps the users already selected: bucket 30 is on at 31 and stays on at
    // 50. At 0 no bucket passes, at 100 all do.
    return static_cast<int>(stableHash(userId) % 100u) < percent;
}

bool sEnableGPT4(const Services& services, bool userFlag)
{
    // With no entry the default true is returned before the login check, so even an empty id is
    // allowed and userFlag has no effect.
    return funcEnable(services, funckeys::kEnableGPT4, services.user.id(), true, true) || userFlag;
}

QString getNetUrl(const Services& services)
{
    const auto config = services.remote.current();
    if (config->netUrlList.isEmpty())
        return QString();
    const int index = services.platform.random->nextInt(int(config->netUrlList.size()));
    return config->netUrlList.at(index);
}

} // namespace fenx
