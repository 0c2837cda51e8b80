#pragma once

#include "platform/OperatingSystem.h"

#include <QString>
#include <optional>

namespace fenx {

struct GlobalRemoteConfig;

// What an update offer says; the checker fills shouldUpdate, both versions, url and extraContent.
struct AppUpdateCheckResult {
    bool shouldUpdate = false;
    QString currentVersion;
    QString newVersion;
    QString error;
    QString url; // the Android package address
    QString md5;
    qint64 appSize = 0;
    QString extraContent; // the release notes
};

// When the update dialog is due. The dialog itself is the screens' (ui/upgrade).
namespace UpgradeChecker {

// The update the record offers a run of runningVersion on os (the iOS version on iOS); none when the
// run is not older or either version cannot be read.
std::optional<AppUpdateCheckResult> dueUpdate(const GlobalRemoteConfig& config, OperatingSystem os,
                                              const QString& runningVersion);

// Whether the dialog may show now: from the start (local time) of the calendar day after the user
// last answered it (lastAnswerMs, 0 when never), or at once when forced.
bool mayShowDialog(qint64 lastAnswerMs, qint64 nowMs, bool force);

} // namespace UpgradeChecker
} // namespace fenx
