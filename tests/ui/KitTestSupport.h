#pragma once

#include <QTimer>
#include <coroutine>
#include <qcoro/qcorotask.h>
#include <utility>

namespace fenx::test {

// Holds a task at a point of the test's choosing: wait() suspends until open() is called, and the
// task goes on from the event loop, as it would after a reply.
struct Gate {
    std::coroutine_handle<> waiting;
    bool opened = false;

    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.opened; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { gate.waiting = handle; }
        void await_resume() const noexcept {}
    };
    QCoro::Task<> wait() { co_await Awaiter{*this}; }
    void open()
    {
        opened = true;
        if (waiting)
            QTimer::singleShot(0, [handle = std::exchange(waiting, {})] { handle.resume(); });
    }
};

} // namespace fenx::test
