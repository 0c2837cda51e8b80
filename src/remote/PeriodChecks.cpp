#include "remote/PeriodChecks.h"

#include <limits>

namespace fenx {

bool checkKeyTimeSP(const QString& key, const Preferences& store, qint64 nowMs, int day, int hour,
                    int seconds)
{
    constexpr qint64 kSecondMs = 1000;
    const qint64 stored = store.getInt(key).value_or(0);
    const qint64 period = (qint64(day) * 86400 + qint64(hour) * 3600 + qint64(seconds)) * kSecondMs;
    // Stored times so far out that the sum overflows are never due (ahead) or always due (behind).
    if (period > 0 && stored > std::numeric_limits<qint64>::max() - period)
        return false;
    if (period < 0 && stored < std::numeric_limits<qint64>::min() - period)
        return true;
    const qint64 dueMs = stored + period;
    const qint64 dueWholeSecondsMs = dueMs - ((dueMs % kSecondMs) + kSecondMs) % kSecondMs;
    return nowMs >= dueWholeSecondsMs;
}

bool checkKeyTime(const AppContext& context, const QString& key, int day, int hour, int seconds)
{
    return checkKeyTimeSP(key, context.preferences(), context.nowMs(), day, hour, seconds);
}

bool spTimesEnable(Preferences& store, const QString& key, qint64 max)
{
    const qint64 count = store.getInt(key).value_or(0);
    // A refusal leaves the count alone; with max 0 or less the first call is already refused.
    if (count >= max)
        return false;
    store.setInt(key, count + 1);
    return true;
}

} // namespace fenx
