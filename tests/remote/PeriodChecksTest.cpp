#include "remote/PeriodChecks.h"

#include "RemoteFixture.h"

using namespace fenx;

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

class PeriodChecksTest : public test::RemoteFixture {
protected:
    qint64 now() const { return context.clock->nowMs(); }
};

TEST_F(PeriodChecksTest, AKeyNeverWrittenIsDue)
{
    EXPECT_TRUE(checkKeyTime(services, QStringLiteral("never"), 7, 12, 30));
}

TEST_F(PeriodChecksTest, DueOnceThePeriodHasPassed)
{
    struct Case {
        const char* why;
        qint64 storedAgoMs;
        int day, hour, seconds;
        bool due;
    };
    const Case cases[] = {
        {"11 of 12 hours", 11 * kHourMs, 0, 12, 0, false},
        {"exactly 12 hours", 12 * kHourMs, 0, 12, 0, true},
        {"the milliseconds of the due time are dropped", 12 * kHourMs - 999, 0, 12, 0, true},
        {"one second short", 12 * kHourMs - 1000, 0, 12, 0, false},
        {"days, hours and seconds add up", 26 * kHourMs + 10'000, 1, 2, 10, true},
        {"days, hours and seconds, a second short", 26 * kHourMs + 9'000, 1, 2, 10, false},
        {"stored in the future", -kHourMs, 0, 0, 0, false},
        {"no period", 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        context.preferences->setInt(QStringLiteral("k"), now() - c.storedAgoMs);
        EXPECT_EQ(checkKeyTime(services, QStringLiteral("k"), c.day, c.hour, c.seconds), c.due) << c.why;
        EXPECT_EQ(checkKeyTimeSP(QStringLiteral("k"), *context.preferences, now(), c.day, c.hour, c.seconds),
                  c.due)
            << c.why;
    }
}

TEST_F(PeriodChecksTest, FarFutureTimesNeverOverflowIntoDue)
{
    // Adding a day, 86,400,000 ms, to this value passes the qint64 maximum; a sum wrapped to a
    // negative number would look long overdue.
    context.preferences->setInt(QStringLiteral("k"), std::numeric_limits<qint64>::max() - 10);
    EXPECT_FALSE(checkKeyTime(services, QStringLiteral("k"), 1));
}

TEST_F(PeriodChecksTest, TimesGateCountsPerKey)
{
    Preferences& store = *context.preferences;
    EXPECT_TRUE(spTimesEnable(store, QStringLiteral("a"), 1));
    EXPECT_FALSE(spTimesEnable(store, QStringLiteral("a"), 1));
    EXPECT_TRUE(spTimesEnable(store, QStringLiteral("b"), 1));
    EXPECT_FALSE(spTimesEnable(store, QStringLiteral("c"), 0));

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(spTimesEnable(store, QStringLiteral("d"), 3)) << i;
    EXPECT_FALSE(spTimesEnable(store, QStringLiteral("d"), 3));
    // Three calls were granted and a fourth refused, yet the count is 3: refusals are not counted.
    EXPECT_EQ(store.getInt(QStringLiteral("d")), 3);
    // A larger limit later lets the same key through again.
    EXPECT_TRUE(spTimesEnable(store, QStringLiteral("d"), 4));
}

} // namespace
