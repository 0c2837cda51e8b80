#include "storage/SnapshotRetention.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

// Sunday 2027-01-03 12:00:00 UTC, in ISO week 53 of 2026; its Monday was 2026-12-28.
constexpr qint64 kNow = 1798977600000;
constexpr qint64 kHour = 3600LL * 1000;
constexpr qint64 kDay = 24 * kHour;

// A snapshot taken hoursAgo before kNow; its path names it for the messages.
SnapshotFile taken(qint64 hoursAgo)
{
    return SnapshotFile{QString::number(hoursAgo), kNow - hoursAgo * kHour, 1};
}

TEST(SnapshotRetention, KeepsSevenDailyAndFourWeeklyAndRemovesTheRestOldestFirst)
{
    struct Case {
        const char* name;
        QList<qint64> hoursAgo; // the snapshots, in any order
        QList<qint64> removed;  // hours ago, in the order they go
    };
    QList<qint64> tenDays;
    for (int d = 0; d < 10; ++d)
        tenDays.append(d * 24);
    QList<qint64> monthly;
    for (int m = 0; m < 12; ++m)
        monthly.append(m * 30 * 24);
    const Case cases[] = {
        {"none", {}, {}},
        {"the only one stays, however old", {400 * 24}, {}},
        {"the newest of a day stays", {0, 2, 5}, {5, 2}},
        // Days 7 to 9 ago (27 to 25 December) share ISO week 52: its newest is the first weekly one.
        {"ten days in a row", tenDays, {9 * 24, 8 * 24}},
        // Only days that have a snapshot count: twelve months keep seven daily and four weekly.
        {"once a month", monthly, {11 * 30 * 24}},
        {"a day's older snapshots go before those of other days", {0, 1, 24, 25, 48}, {25, 1}},
        // The oldest of seven days is 27 December, in week 52: its earlier days are not in a week before.
        {"the oldest daily one's week holds no weekly one",
         {0, 1 * 24, 2 * 24, 3 * 24, 4 * 24, 5 * 24, 7 * 24, 8 * 24, 10 * 24, 14 * 24},
         {10 * 24, 8 * 24}},
        {"four weeks before the daily ones, then nothing",
         {0, 1 * 24, 2 * 24, 3 * 24, 4 * 24, 5 * 24, 6 * 24, 10 * 24, 11 * 24, 17 * 24, 24 * 24, 31 * 24,
          38 * 24},
         {38 * 24, 11 * 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<SnapshotFile> files;
        for (const qint64 hours : c.hoursAgo)
            files.append(taken(hours));
        QList<qint64> removed;
        for (const SnapshotFile& file : snapshotsToRemove(files))
            removed.append((kNow - file.takenAtMs) / kHour);
        EXPECT_EQ(removed, c.removed);
    }
}

} // namespace
} // namespace fenx
