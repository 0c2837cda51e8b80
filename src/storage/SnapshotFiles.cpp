/*
 * Turns the time of a snapshot into its file name and back, and lists the folder by that time. The
 * name is the sole source of the time, so pathFor and takenAt have to agree on prefix, stamp and
 * suffix.
 */
#include "storage/SnapshotFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>

namespace fenx {
namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

QString prefixOf(const QString& databasePath)
{
    return QFileInfo(databasePath).completeBaseName() + QStringLiteral("-snapshot-");
}

} // namespace

SnapshotFiles::SnapshotFiles(QString databasePath)
    : m_databasePath(std::move(databasePath))
{}

QString SnapshotFiles::folder() const
{
    return QFileInfo(m_databasePath).dir().filePath(QStringLiteral("snapshots"));
}

QString SnapshotFiles::pathFor(qint64 atMs) const
{
    // The stamp drops the milliseconds: 1700000000123 becomes 20231114-221320, which takenAt reads
    // back as 1700000000000.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(atMs, QTimeZone::utc()).toString(kStampFormat);
    return QDir(folder()).filePath(prefixOf(m_databasePath) + stamp + QStringLiteral("Z.db"));
}

std::optional<qint64> SnapshotFiles::takenAt(const QString& fileName) const
{
    const QString prefix = prefixOf(m_databasePath);
    const QString suffix = QStringLiteral("Z.db");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return std::nullopt;
    // The prefix ends in "-", which the suffix does not contain, so the two cannot overlap in a
    // name and the length here is never negative.
    const QString stamp = fileName.sliced(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    if (stamp.size() != kStampFormat.size())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(stamp, kStampFormat);
    if (!at.isValid())
        return std::nullopt;
    // Parsing gives a local time; this keeps the digits and changes only the zone they are read
    // in.
    at.setTimeZone(QTimeZone::utc());
    return at.toMSecsSinceEpoch();
}

QList<SnapshotFile> SnapshotFiles::list() const
{
    QList<SnapshotFile> files;
    // A folder that does not exist yet gives no entries, hence an empty list.
    const QFileInfoList entries = QDir(folder()).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (const std::optional<qint64> at = takenAt(entry.fileName()))
            files.append({entry.filePath(), *at, entry.size()});
    }
    std::sort(files.begin(), files.end(),
              [](const SnapshotFile& a, const SnapshotFile& b) { return a.takenAtMs > b.takenAtMs; });
    return files;
}

} // namespace fenx
