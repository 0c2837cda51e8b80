/*
 * Runs the scheduler against a clock that the tests move by hand, while the snapshots themselves
 * are real files written beside the fixture's database. Each test starts the scheduler, lets any
 * job finish and counts the files in the snapshot folder. Time has to be moved through the
 * fixture's advanceMs, which waits for the job, or the count could be read too early.
 */
#include "storage/SnapshotScheduler.h"
#include "DbFixture.h"
#include "storage/PreferenceKeys.h"
#include "storage/SnapshotFiles.h"
#include "storage/SnapshotWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

constexpr qint64 kHour = 3600LL * 1000;

class SnapshotSchedulerTest : public DbFixture {
protected:
    // Built after the DbFixture base, whose clock and preferences it uses, and destroyed before
    // it.
    SnapshotScheduler scheduler{*context.clock, *context.preferences};

    // Lets the snapshot the scheduler started, if any, come to its end.
    void settle()
    {
        // The limit of 120 seconds is real time, not the test clock's, so a job that hangs fails
        // the assertion below and does not block the run.
        QElapsedTimer waited;
        waited.start();
        while (scheduler.job() && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_EQ(scheduler.job(), nullptr);
    }
    void advanceMs(qint64 ms)
    {
        // A snapshot that falls due must have its job started by the time this returns, since
        // settle() goes straight through when there is no job.
        context.clock->advanceMs(ms);
        settle();
    }
    qsizetype snapshotCount() const { return SnapshotFiles(dbPath()).list().size(); }
};

} // namespace

TEST_F(SnapshotSchedulerTest, OneSnapshotADayFromTheStart)
{
    scheduler.start(dbPath());
    settle();
    ASSERT_EQ(snapshotCount(), 1);
    EXPECT_EQ(SnapshotFiles(dbPath()).list().first().takenAtMs, context.clock->nowMs());
    // One hour short of a day, so nothing is due; the next hour completes the 24.
    advanceMs(23 * kHour);
    EXPECT_EQ(snapshotCount(), 1);
    advanceMs(kHour);
    EXPECT_EQ(snapshotCount(), 2);
    advanceMs(24 * kHour);
    EXPECT_EQ(snapshotCount(), 3);
}

TEST_F(SnapshotSchedulerTest, ASnapshotTakenBeforeTheStartCountsAsTheDays)
{
    struct Case {
        const char* name;
        qint64 newestAgoMs;
        qsizetype atStart;
        qint64 nextDueInMs; // after the start
    };
    const Case cases[] = {
        {"an hour ago", kHour, 1, 23 * kHour},
        {"a day ago", 24 * kHour, 2, 24 * kHour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the previous case's snapshots. The clock is not set back, which does no harm
        // because the ages are counted from its present time.
        QDir(SnapshotFiles(dbPath()).folder()).removeRecursively();
        const SnapshotResult before = takeSnapshot(dbPath(), context.clock->nowMs() - c.newestAgoMs);
        ASSERT_EQ(before.status, SnapshotResult::Status::done) << before.reason.toStdString();
        scheduler.start(dbPath());
        settle();
        EXPECT_EQ(snapshotCount(), c.atStart);
        // One millisecond before the due time nothing may happen yet. For the snapshot an hour old
        // that is 23 hours after the start, as 1 + 23 = 24.
        advanceMs(c.nextDueInMs - 1);
        EXPECT_EQ(snapshotCount(), c.atStart);
        advanceMs(1);
        EXPECT_EQ(snapshotCount(), c.atStart + 1);
    }
}

TEST_F(SnapshotSchedulerTest, NoneWhileTurnedOffAndTheNextCheckAfterTurningOnTakesOne)
{
    context.preferences->setBool(prefkeys::kSnapshotsEnabled, false);
    scheduler.start(dbPath());
    settle();
    EXPECT_EQ(snapshotCount(), 0);
    advanceMs(48 * kHour);
    EXPECT_EQ(snapshotCount(), 0);
    context.preferences->setBool(prefkeys::kSnapshotsEnabled, true);
    advanceMs(24 * kHour);
    // Just one: the days missed while turned off are not made up for.
    EXPECT_EQ(snapshotCount(), 1);
}
