#pragma once

#include <QString>

namespace fenx {

// Makes sure the file at path exists and only its owner may read or write it, before anything writes
// into it: a missing file (and its folder) is created with owner-only permissions in the same step, so
// there is no moment in which others could open it; an existing file readable by others is narrowed.
// False, with the reason in problem, when that cannot be done.
bool ensurePrivateFile(const QString& path, QString* problem = nullptr);

} // namespace fenx
