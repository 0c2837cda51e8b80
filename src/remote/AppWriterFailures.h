#pragma once

#include "remote/LoggingUploader.h"

#include <QString>

namespace fenx {

// Prints a failed backend operation under its tag and reports it to the analytics service. The text
// carries no secret: callers pass failure descriptions and user-facing texts only.
void reportFailure(const LoggingUploader& log, const QString& tag, const QString& text);

} // namespace fenx
