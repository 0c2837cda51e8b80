#pragma once

#include <QString>

namespace fenx {

// Whether a platform field ("macos|android|windows", or "all") names osName. Names are matched whole, so
// "macos" does not name "ios".
bool platformListNames(const QString& platforms, const QString& osName);

} // namespace fenx
