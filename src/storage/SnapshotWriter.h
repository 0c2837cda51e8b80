#pragma once

#include <QString>
#include <functional>

namespace fenx {

struct SnapshotResult {
    enum class Status { done, failed, stopped };
    Status status = Status::failed;
    QString path;   // of the snapshot, once done
    QString reason; // why not, otherwise
};

// Takes a snapshot of the chat database at databasePath into the snapshot folder beside it (see
// SnapshotFiles), named for atMs, then drops the snapshots retention no longer keeps. The copy goes
// through SQLite's online backup a few pages at a time over connections of its own, reading one
// consistent state of the file while other connections go on writing; it takes its name only once
// SQLite has checked it whole and it is on the disk, readable by its owner only. step is told the share
// done after each piece and stops the copy when it returns false. A failed or stopped snapshot leaves
// nothing behind. The search index beside the database is not copied: it is rebuilt from the rows.
SnapshotResult takeSnapshot(const QString& databasePath, qint64 atMs,
                            const std::function<bool(double share)>& step = {});

} // namespace fenx
