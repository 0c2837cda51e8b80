#pragma once

#include "platform/HostServices.h"

#include <memory>

namespace fenx::runner {

// The desktop's light or dark preference as this Qt and this host can read it: Qt's style hints from
// Qt 6.5 on, the freedesktop settings portal on Linux before that; none elsewhere.
std::shared_ptr<ColorSchemeSource> hostColorScheme();

} // namespace fenx::runner
