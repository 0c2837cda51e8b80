#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <coroutine>
#include <functional>
#include <memory>

namespace fenx {

// A timer counting a Clock's time: emits timeout() once the interval has passed, once (single shot)
// or every interval until stopped. Made by Clock::timer; it belongs to the parent it was made with.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    // (Re)starts counting intervalMs from now; a running timer starts over.
    virtual void start(qint64 intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();

private:
    bool m_singleShot = false;
};

// What `co_await clock.after(ms)` waits on: the coroutine resumes from the clock's timer, within the
// span a manual clock is advanced by. Dropping a coroutine that waits stops its timer.
class ClockWait {
public:
    ClockWait(ClockTimer* timer, qint64 ms);
    ClockWait(ClockWait&& other) noexcept;
    ClockWait(const ClockWait&) = delete;
    ClockWait& operator=(const ClockWait&) = delete;
    ~ClockWait();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    ClockTimer* m_timer;
    qint64 m_ms;
};

// Wall-clock time and the timers of the logic, injected so that periods, delays and time-outs are
// testable without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    // A stopped, repeating timer of this clock, owned by parent.
    virtual ClockTimer* timer(QObject* parent) = 0;

    // Resumes the awaiting coroutine once ms have passed.
    ClockWait after(qint64 ms);
    // Calls done once, ms from now, unless context has gone by then.
    void singleShot(qint64 ms, QObject* context, std::function<void()> done);
};

// Real time; its timers are QTimers.
class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    ClockTimer* timer(QObject* parent) override;
};

// A clock that only moves when told to. advanceMs lets the time pass: every timer due within the span
// fires in due order (timers started by those that fire included), with the clock reading its due time.
// setNowMs sets the wall time only, as a change of the host's date would: no timer fires, none moves.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 0);
    ~ManualClock() override;
    qint64 nowMs() const override;
    ClockTimer* timer(QObject* parent) override;
    void setNowMs(qint64 ms);
    void advanceMs(qint64 ms);

    struct Schedule;

private:
    std::shared_ptr<Schedule> m_schedule;
};

} // namespace fenx
