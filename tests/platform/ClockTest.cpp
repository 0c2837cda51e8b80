/*
 * Pins down how timers, wall time and coroutine waits behave on a clock moved by hand, with one
 * check of the system clock. The manual tests start timers, advance the clock and compare what
 * fired and at which time, so they need no real waiting except for a timer due at once, which
 * needs the event loop. The callbacks write into a shared log that reads the clock as they fire.
 */
#include "platform/Clock.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx {
namespace {

// What fired, each with the wall time it read.
struct Log {
    // Entries with the same index in the two lists belong together.
    QList<QString> names;
    QList<qint64> times;
    void add(const QString& name, const Clock& clock)
    {
        names.append(name);
        times.append(clock.nowMs());
    }
};

TEST(ManualClockTest, AdvancingFiresTheDueTimersInOrderReadingTheirDueTime)
{
    ManualClock clock(1000);
    QObject owner;
    Log log;
    // Started out of order on purpose: due time decides first, then the order of starting for the
    // two timers due at 100 ms. The 301 ms timer lies just outside the first advance.
    clock.singleShot(300, &owner, [&] { log.add("late", clock); });
    clock.singleShot(100, &owner, [&] { log.add("early", clock); });
    clock.singleShot(100, &owner, [&] { log.add("early, started second", clock); });
    clock.singleShot(301, &owner, [&] { log.add("after the span", clock); });

    clock.advanceMs(300);
    EXPECT_EQ(log.names, (QList<QString>{"early", "early, started second", "late"}));
    // The clock stands at each due time while its timer fires: 1000 + 100 = 1100 and 1000 + 300 =
    // 1300, not 1300 throughout.
    EXPECT_EQ(log.times, (QList<qint64>{1100, 1100, 1300}));
    EXPECT_EQ(clock.nowMs(), 1300);

    clock.advanceMs(1);
    EXPECT_EQ(log.names.last(), "after the span");
}

TEST(ManualClockTest, TimersStartedByAFiringTimerFireWithinTheSameSpan)
{
    ManualClock clock;
    QObject owner;
    Log log;
    // Captures itself by reference to start the next tick, so it must live as long as its timers
    // can fire. The fifth entry starts no further one.
    std::function<void()> tick = [&] {
        log.add("tick", clock);
        if (log.names.size() < 5)
            clock.singleShot(1000, &owner, tick);
    };
    clock.singleShot(1000, &owner, tick);

    // Reaches the ticks at 1000, 2000 and 3000; the one due at 4000 stays pending for the next
    // advance.
    clock.advanceMs(3500);
    EXPECT_EQ(log.times, (QList<qint64>{1000, 2000, 3000}));
    clock.advanceMs(10000);
    EXPECT_EQ(log.times, (QList<qint64>{1000, 2000, 3000, 4000, 5000}));
}

TEST(ManualClockTest, RepeatingStoppedRestartedAndDroppedTimers)
{
    ManualClock clock;
    QObject owner;
    int repeats = 0;
    ClockTimer* repeating = clock.timer(&owner);
    QObject::connect(repeating, &ClockTimer::timeout, [&] { ++repeats; });
    repeating->start(100);
    // Due at 100, 200 and 300, with 50 ms left over.
    clock.advanceMs(350);
    EXPECT_EQ(repeats, 3);
    EXPECT_TRUE(repeating->isActive());

    repeating->stop();
    clock.advanceMs(1000);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(repeating->isActive());

    // A restart counts from now.
    repeating->setSingleShot(true);
    repeating->start(100);
    clock.advanceMs(60);
    // Restarted 60 ms in, so 120 ms after the first start only 60 ms of the new wait have passed
    // and nothing fires.
    repeating->start(100);
    clock.advanceMs(60);
    EXPECT_EQ(repeats, 3);
    clock.advanceMs(1000);
    EXPECT_EQ(repeats, 4);
    EXPECT_FALSE(repeating->isActive());

    bool fired = false;
    {
        // The owner is destroyed at the end of this block, before the timer is due.
        QObject gone;
        clock.singleShot(10, &gone, [&] { fired = true; });
    }
    clock.advanceMs(100);
    EXPECT_FALSE(fired) << "a timer goes with its owner";
}

TEST(ManualClockTest, ATimerDueAtOnceFiresAtTheNextTurnOfTheEventLoop)
{
    ManualClock clock(100);
    QObject owner;
    Log log;
    clock.singleShot(0, &owner, [&] { log.add("at once", clock); });
    // Even a delay of 0 must not run the callback inside singleShot itself.
    EXPECT_TRUE(log.names.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.names.isEmpty(); }, 10000));
    EXPECT_EQ(log.times, QList<qint64>{100});
}

TEST(ManualClockTest, SettingTheWallTimeFiresNothing)
{
    ManualClock clock(5000);
    QObject owner;
    bool fired = false;
    clock.singleShot(100, &owner, [&] { fired = true; });
    clock.setNowMs(1'000'000);
    EXPECT_FALSE(fired);
    // Wall time jumps forward and back, yet the timer still needs exactly its 100 ms of advancing.
    clock.setNowMs(0);
    clock.advanceMs(100);
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.nowMs(), 100);
}

TEST(ManualClockTest, ATimerMayOutliveItsClock)
{
    // Declared outside the block, so the owner keeps the timer alive after the clock is destroyed;
    // stopping it must then work without the clock.
    QObject owner;
    ClockTimer* timer = nullptr;
    {
        ManualClock clock;
        timer = clock.timer(&owner);
        timer->start(10);
    }
    EXPECT_TRUE(timer->isActive());
    timer->stop();
    EXPECT_FALSE(timer->isActive());
}

// Takes the clock and log by reference, so both must outlive the returned task.
QCoro::Task<> waitTwice(Clock& clock, Log& log, qint64 ms)
{
    co_await clock.after(ms);
    log.add("first", clock);
    co_await clock.after(ms);
    log.add("second", clock);
}

TEST(ManualClockTest, AnAwaitingCoroutineResumesWithinTheAdvance)
{
    ManualClock clock;
    Log log;
    // A QCoro task runs at once up to its first wait, so that timer exists before the clock is
    // advanced.
    auto task = waitTwice(clock, log, 200);
    clock.advanceMs(199);
    EXPECT_TRUE(log.names.isEmpty());
    // Moves from 199 to 699: the first wait ends at 200, and the second, started during this
    // advance, at 400.
    clock.advanceMs(500);
    EXPECT_EQ(log.times, (QList<qint64>{200, 400}));
    EXPECT_TRUE(task.isReady());
}

TEST(SystemClockTest, TimersFireFromTheEventLoop)
{
    SystemClock clock;
    QObject owner;
    Log log;
    clock.singleShot(0, &owner, [&] { log.add("once", clock); });
    auto task = waitTwice(clock, log, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }, 10000));
    // Only the order is compared, since real times vary from run to run.
    EXPECT_EQ(log.names, (QList<QString>{"once", "first", "second"}));
}

} // namespace
} // namespace fenx
