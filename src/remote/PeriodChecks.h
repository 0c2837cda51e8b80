#pragma once

#include "platform/AppContext.h"

#include <QString>

namespace fenx {

// Yes when the time stored under key (milliseconds since the epoch; 0 when absent) plus the period,
// cut to whole seconds, lies at or before nowMs. A key never written is therefore always due.
bool checkKeyTimeSP(const QString& key, const Preferences& store, qint64 nowMs, int day, int hour,
                    int seconds);
// The same against the run's preference store and clock.
bool checkKeyTime(const AppContext& context, const QString& key, int day = 0, int hour = 0, int seconds = 0);

// Yes at most max times per key: counts each yes under key in the store.
bool spTimesEnable(Preferences& store, const QString& key, qint64 max);

} // namespace fenx
