#pragma once

#include "storage/SnapshotFiles.h"

#include <QString>
#include <optional>

namespace fenx {

// Putting an automatic snapshot back in place of a damaged chat database. A snapshot was checked when it
// was written, but files can be damaged later, so each is checked again before it is offered or used.

// Whether the file at path is a sound chat database: it opens read-only, passes SQLite's integrity check
// and holds the chat tables. When not, problem says why.
bool isGoodSnapshot(const QString& path, QString* problem = nullptr);

// The newest snapshot that is sound; bad ones are passed over and left where they are.
std::optional<SnapshotFile> newestGoodSnapshot(const SnapshotFiles& files);

// Copies the snapshot to databasePath, which must be free: written beside it under a temporary name,
// synced to disk, then renamed, so the path never holds part of a database. The snapshot stays. False,
// with the reason in problem, when it cannot be done; nothing is then left at databasePath.
bool restoreSnapshot(const QString& snapshotPath, const QString& databasePath, QString* problem = nullptr);

} // namespace fenx
