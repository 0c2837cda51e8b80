#pragma once

#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace fenx::test {

// Holds a task at a point of the test's choosing: wait() suspends until open() is called.
struct Gate {
    QTimer timer;
    Gate() { timer.setSingleShot(true); }
    QCoro::Task<> wait() { co_await qCoro(&timer, &QTimer::timeout); }
    void open() { timer.start(0); }
};

} // namespace fenx::test
