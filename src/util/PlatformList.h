#pragma once

#include <QString>

namespace fenx {

// Whether a platform field ("macos|android|windows", or "all") names osName. Names are matched whole, so
// "macos" does not name "ios".
bool platformListNames(const QString& platforms, const QString& osName);

// Whether an entry of the replaceable text table with this platform field applies on osName. The tables
// were written before there was a Linux build and mark their desktop entries with "macos" and "windows":
// an entry naming both applies on Linux as well. An entry naming one of them only (a shortcut of that
// system), or only phones, keeps to what it names.
bool textPlatformListNames(const QString& platforms, const QString& osName);

} // namespace fenx
