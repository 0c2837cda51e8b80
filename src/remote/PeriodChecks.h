#pragma once

#include "platform/Preferences.h"

#include <QString>

namespace fenx {

// Yes when the time stored under key (milliseconds since the epoch; 0 when absent) plus the period,
// cut to whole seconds, lies at or before now. A key never written is therefore always due.
bool checkKeyTimeSP(const QString& key, const Preferences& store, int day, int hour, int seconds);
// The same against the process's preference store.
bool checkKeyTime(const QString& key, int day = 0, int hour = 0, int seconds = 0);

// Yes at most max times per key: counts each yes under key in the store.
bool spTimesEnable(Preferences& store, const QString& key, qint64 max);

} // namespace fenx
