/*
 * Tells whether the remote record offers a newer version than the running one, and holds the
 * dialog back to a later calendar day once it has been answered.
 */
#include "upgrade/UpgradeChecker.h"

#include "remote/GlobalRemoteConfig.h"
#include "util/Version.h"

#include <QDateTime>

namespace fenx::UpgradeChecker {

std::optional<AppUpdateCheckResult> dueUpdate(const GlobalRemoteConfig& config, OperatingSystem os,
                                              const QString& runningVersion)
{
    const QString target = os == OperatingSystem::IOS ? config.iOSVersion : config.version;
    if (checkVersion(runningVersion, target) != true)
        return std::nullopt;
    AppUpdateCheckResult result;
    result.shouldUpdate = true;
    result.currentVersion = runningVersion;
    result.newVersion = target;
    result.url = config.androidUrl;
    result.extraContent = config.versionExtraContent;
    return result;
}

bool mayShowDialog(qint64 lastAnswerMs, qint64 nowMs, bool force)
{
    if (force)
        return true;
    // Days count, not hours: after an answer at 23:50 the dialog may return ten minutes later. A
    // lastAnswerMs of 0 falls in 1970 and so holds nothing back.
    const QDate nextDay = QDateTime::fromMSecsSinceEpoch(lastAnswerMs).date().addDays(1);
    return nowMs >= nextDay.startOfDay().toMSecsSinceEpoch();
}

} // namespace fenx::UpgradeChecker
