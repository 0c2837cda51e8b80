#pragma once

#include "platform/Clock.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <functional>

namespace fenx::test {

// Waits for done while a real peer works in real time and the program's time-outs count the run's manual
// clock: each turn of the event loop moves the clock by stepMs. A step well below the time-outs keeps
// what arrives before a peer's pause ahead of the time-out that pause sets off, while a pause of seconds
// on the peer's side costs a fraction of that in real time.
inline bool advanceUntil(ManualClock& clock, const std::function<bool()>& done, qint64 stepMs,
                         int capMs = 60000)
{
    return QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            clock.advanceMs(stepMs);
            return false;
        },
        capMs);
}

// The task's result, awaited that way.
template <class T>
T awaitAdvancing(ManualClock& clock, QCoro::Task<T> task, qint64 stepMs)
{
    static_cast<void>(advanceUntil(
        clock, [&] { return task.isReady(); }, stepMs));
    return QCoro::waitFor(std::move(task));
}

} // namespace fenx::test
