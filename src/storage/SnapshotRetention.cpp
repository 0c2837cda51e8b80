/*
 * Thins out snapshots by age: one pass from newest to oldest fills the daily places first and then
 * the weekly ones, and whatever finds no place is removed. The choice is kept apart from the
 * deleting, which pruneSnapshots does.
 */
#include "storage/SnapshotRetention.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <algorithm>

namespace fenx {

namespace {

constexpr int kDailyKept = 7;
constexpr int kWeeklyKept = 4;

QDate dayOf(const SnapshotFile& file)
{
    return QDateTime::fromMSecsSinceEpoch(file.takenAtMs, QTimeZone::utc()).date();
}

// The ISO week as one comparable number: year * 100 + week.
int weekOf(const SnapshotFile& file)
{
    int year = 0;
    const int week = dayOf(file).weekNumber(&year);
    // The year is the one the ISO week belongs to: 2024-12-30 lies in week 1 of 2025 and gives
    // 202501.
    return year * 100 + week;
}

} // namespace

QList<SnapshotFile> snapshotsToRemove(const QList<SnapshotFile>& files)
{
    QList<SnapshotFile> newestFirst = files;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const SnapshotFile& a, const SnapshotFile& b) { return a.takenAtMs > b.takenAtMs; });
    QList<SnapshotFile> removed;
    int days = 0;
    int weeks = 0;
    QDate lastDay;
    int lastWeek = 0;
    for (const SnapshotFile& file : newestFirst) {
        // Newest first, so the first of each day (then of each week) is the newest of it.
        if (days < kDailyKept) {
            if (dayOf(file) != lastDay) {
                lastDay = dayOf(file);
                // Followed during the daily phase too, so the week of the last daily snapshot does
                // not also take a weekly place.
                lastWeek = weekOf(file);
                ++days;
                continue;
            }
        } else if (weeks < kWeeklyKept && weekOf(file) != lastWeek) {
            lastWeek = weekOf(file);
            ++weeks;
            continue;
        }
        // Prepending while walking from newest to oldest leaves the oldest first.
        removed.prepend(file);
    }
    return removed;
}

void pruneSnapshots(const SnapshotFiles& files)
{
    for (const SnapshotFile& file : snapshotsToRemove(files.list()))
        QFile::remove(file.path);
}

} // namespace fenx
