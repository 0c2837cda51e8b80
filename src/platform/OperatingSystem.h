#pragma once

#include <QString>

namespace fenx {

// The operating systems the application logic distinguishes; "desktop" means macOS, Windows and Linux.
enum class OperatingSystem { MacOS, Windows, Linux, Android, IOS, Other };

// The lower-case name used by remote switches and text tables ("macos", "windows", "linux", "android",
// "ios").
QString operatingSystemName(OperatingSystem os);
bool isPhone(OperatingSystem os);
bool isDesktop(OperatingSystem os);
// The system this binary was built for.
OperatingSystem hostOperatingSystem();

} // namespace fenx
