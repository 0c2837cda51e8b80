/*
 * Reads the system's wall clock, which can jump either way when the system time is changed.
 */
#include "platform/Clock.h"

#include <QDateTime>

namespace fenx {

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace fenx
