#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace fenx {

// Where the automatic snapshots of the chat database are kept and how their files are named:
// "snapshots/" beside the database, one file "<base>-snapshot-<yyyyMMdd-HHmmss>Z.db" per snapshot (the
// time in UTC), written under a temporary name and renamed only once checked, so a file of that name is
// always a checked copy.
struct SnapshotFile {
    QString path;
    qint64 takenAtMs = 0; // when it was taken, milliseconds since the epoch
    qint64 size = 0;
};

class SnapshotFiles {
public:
    explicit SnapshotFiles(QString databasePath);

    QString folder() const;
    // The file a snapshot taken at atMs gets.
    QString pathFor(qint64 atMs) const;
    // The snapshots in the folder, newest first; files of other names are passed over.
    QList<SnapshotFile> list() const;
    // When the snapshot file of that name was taken; none for a name of another form.
    std::optional<qint64> takenAt(const QString& fileName) const;

private:
    QString m_databasePath;
};

} // namespace fenx
