/*
 * Decides, from remote settings and counts kept on this device, whether an announcement, a version
 * warning or a guide is due. Each function refuses at the first condition that fails. Asking has
 * an effect: a yes from announcementToShow uses up one showing, so call it once per showing.
 */
#include "upgrade/AnnouncementChecker.h"

#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "util/PlatformList.h"
#include "util/Version.h"

namespace fenx::AnnouncementChecker {

std::optional<QString> announcementToShow(Preferences& store, const AnnouncementRemoteConfig& announcement,
                                          OperatingSystem os, const QString& scene)
{
    const QString ownScene =
        announcement.showScene.isEmpty() ? QStringLiteral("login") : announcement.showScene;
    if (ownScene != scene)
        return std::nullopt;
    // Names are matched whole: an announcement for "ios" is not one for "macos".
    if (!platformListNames(announcement.platform, operatingSystemName(os)))
        return std::nullopt;
    if (announcement.popTimes <= 0)
        return std::nullopt;
    const QString key = prefkeys::kAnnouncementPrefix + announcement.key;
    // With popTimes 2, stored counts 0 and 1 each give the text and become 1 and 2; the third call
    // finds 2 and stops.
    const qint64 shown = store.getInt(key).value_or(0);
    if (shown >= announcement.popTimes)
        return std::nullopt;
    store.setInt(key, shown + 1);
    return announcement.value;
}

std::optional<QString> minAppVersionWarning(const GlobalRemoteConfig& config, const QString& runningVersion)
{
    // Only a definite true counts as too old; any other result gives no warning.
    if (config.minAppVersionString.isEmpty() ||
        checkVersion(runningVersion, config.minAppVersionString) != true)
        return std::nullopt;
    return config.minAppVersionContent;
}

// spTimesEnable stands last so that a failed earlier condition leaves the count of showings alone.
bool guideDue(Services& services, const GlobalRemoteConfig& config)
{
    // "dudo" is for signed-in users only, whether or not the record names the switch.
    return !services.user.id().isEmpty() &&
           funcEnable(services, funckeys::kEnableAutoCode, services.user.id(), true, true) &&
           config.autoCodeParam.enableGuild &&
           spTimesEnable(services.preferences(), prefkeys::kAutoCodeGuild,
                         config.autoCodeParam.guildShowTimes);
}

} // namespace fenx::AnnouncementChecker
