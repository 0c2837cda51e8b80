#pragma once

#include "platform/OperatingSystem.h"

#include <QString>
#include <optional>

namespace fenx {

struct AnnouncementRemoteConfig;
struct GlobalRemoteConfig;
class Preferences;
class Services;

// When the announcement, the oldest-version warning and the AutoCode guide are due. The dialogs are
// the screens' (ui/upgrade).
namespace AnnouncementChecker {

// The announcement's text when it is for scene ("login" when it names none) on os and this device has
// shown it fewer than popTimes times; the showing is then counted under its key.
std::optional<QString> announcementToShow(Preferences& store, const AnnouncementRemoteConfig& announcement,
                                          OperatingSystem os, const QString& scene);

// The record's warning when the running version is below the oldest usable one.
std::optional<QString> minAppVersionWarning(const GlobalRemoteConfig& config, const QString& runningVersion);

// Whether the AutoCode guide is due (the switch on for the signed-in user, the guide enabled, shown
// fewer than its times); the showing is then counted.
bool guideDue(Services& services, const GlobalRemoteConfig& config);

} // namespace AnnouncementChecker
} // namespace fenx
