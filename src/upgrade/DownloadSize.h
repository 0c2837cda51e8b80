#pragma once

#include <QString>

namespace fenx {

// A download's size as the update dialog shows it: bytes/1024 = k; "k Kb" below 1024 k, "k/1024 Mb"
// below 1048576 k, else "k/1048576 Gb", each with two decimals.
QString downloadSizeText(qint64 bytes);

} // namespace fenx
