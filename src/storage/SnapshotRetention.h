#pragma once

#include "storage/SnapshotFiles.h"

#include <QList>

namespace fenx {

// Which snapshots go once a new one is in place: kept are the newest of each of the newest 7 calendar
// days (UTC, as the file names) that have one, then the newest of each of the 4 ISO weeks that have one
// before those; the rest go, oldest first. The newest snapshot is always kept, so the only good copy
// never goes. files are as SnapshotFiles::list() gives them, newest first.
QList<SnapshotFile> snapshotsToRemove(const QList<SnapshotFile>& files);

// Removes what snapshotsToRemove names from the folder; a file already gone is passed over.
void pruneSnapshots(const SnapshotFiles& files);

} // namespace fenx
