/*
 * Gives the logic its timers in two forms: real ones that wrap QTimer, and manual ones that fire
 * only as their clock is moved. Coroutine waits and one-off calls are built on the virtual
 * timer(), so they behave the same on both clocks. Manual timers put themselves on a schedule
 * shared with their clock; runUntil takes the earliest entry, sets the time to its due moment and
 * emits, until nothing is due within the span.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace fenx {

ClockWait::ClockWait(ClockTimer* timer, qint64 ms)
    : m_timer(timer)
    , m_ms(ms)
{
    m_timer->setSingleShot(true);
}

// The source is left without a timer, so just one of the two destructors stops and frees it.
ClockWait::ClockWait(ClockWait&& other) noexcept
    : m_timer(std::exchange(other.m_timer, nullptr))
    , m_ms(other.m_ms)
{}

ClockWait::~ClockWait()
{
    if (!m_timer)
        return;
    // The awaiting coroutine goes on from the timer's own timeout(): the timer is freed once that returns.
    m_timer->stop();
    // Cuts the connection that would resume the coroutine, whose frame may be gone before the
    // deferred delete runs.
    m_timer->disconnect();
    m_timer->deleteLater();
}

void ClockWait::await_suspend(std::coroutine_handle<> waiting)
{
    QObject::connect(
        m_timer, &ClockTimer::timeout, m_timer, [waiting] { waiting.resume(); }, Qt::SingleShotConnection);
    m_timer->start(m_ms);
}

ClockWait Clock::after(qint64 ms)
{
    // The timer has no parent, so the ClockWait alone is responsible for freeing it.
    return ClockWait(timer(nullptr), ms);
}

void Clock::singleShot(qint64 ms, QObject* context, std::function<void()> done)
{
    // As a child of context the timer dies with it, and done is then never called.
    ClockTimer* once = timer(context);
    once->setSingleShot(true);
    QObject::connect(once, &ClockTimer::timeout, once, [once, done = std::move(done)] {
        once->deleteLater();
        done();
    });
    once->start(ms);
}

namespace {

class SystemTimer final : public ClockTimer {
public:
    explicit SystemTimer(QObject* parent)
        : ClockTimer(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ClockTimer::timeout);
    }
    void start(qint64 intervalMs) override
    {
        // The flag is read here, so a change made while the timer runs counts from the next start.
        m_timer.setSingleShot(isSingleShot());
        m_timer.start(std::chrono::milliseconds(std::max<qint64>(intervalMs, 0)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

ClockTimer* SystemClock::timer(QObject* parent)
{
    return new SystemTimer(parent);
}

// The manual clock's time and its running timers; shared with the timers, which may outlive the clock.
struct ManualClock::Schedule {
    struct Entry {
        QPointer<ClockTimer> timer;
        qint64 due;
        qint64 interval;
        quint64 order; // timers due at the same time fire in the order they were started
    };
    qint64 wallMs = 0;
    qint64 elapsedMs = 0; // the time the timers count; only advanceMs moves it
    quint64 started = 0;
    std::vector<Entry> running;

    void remove(const ClockTimer* timer)
    {
        // Entries whose timer has been destroyed are swept out along the way.
        std::erase_if(running, [timer](const Entry& e) { return e.timer == timer || !e.timer; });
    }
    // Fires every timer due by end in due order, then reads end.
    void runUntil(qint64 end)
    {
        // The search starts afresh each round, because a slot may start, stop or delete timers and
        // so change the vector.
        for (;;) {
            std::erase_if(running, [](const Entry& e) { return !e.timer; });
            const auto next = std::ranges::min_element(running, [](const Entry& a, const Entry& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (next == running.end() || next->due > end)
                break;
            const QPointer<ClockTimer> timer = next->timer;
            // Wall time moves by the same step as elapsed time, which keeps any offset from
            // setNowMs: with wall 1000, elapsed 0 and a timer due at 50, the slot reads 1050.
            wallMs += next->due - elapsedMs;
            elapsedMs = next->due;
            // The entry is settled before the signal, so a slot that stops or restarts its timer
            // has the last word. A repeating timer counts from its due time: with interval 100,
            // advancing 250 from 0 fires at 100 and 200 and leaves 300. The minimum step of 1
            // keeps a zero interval from looping here forever.
            if (timer->isSingleShot())
                running.erase(next);
            else
                *next = {timer, next->due + std::max<qint64>(next->interval, 1), next->interval, started++};
            emit timer->timeout();
        }
        wallMs += end - elapsedMs;
        elapsedMs = end;
    }
};

namespace {

class ManualTimer final : public ClockTimer {
public:
    ManualTimer(std::shared_ptr<ManualClock::Schedule> schedule, QObject* parent)
        : ClockTimer(parent)
        , m_schedule(std::move(schedule))
    {}
    ~ManualTimer() override { m_schedule->remove(this); }
    void start(qint64 intervalMs) override
    {
        // Dropping the old entry first keeps a timer to one place in the schedule.
        m_schedule->remove(this);
        const qint64 interval = std::max<qint64>(intervalMs, 0);
        m_schedule->running.push_back(
            {this, m_schedule->elapsedMs + interval, interval, m_schedule->started++});
        // A timer due at once fires at the next turn of the event loop, as a QTimer does.
        if (interval == 0)
            QMetaObject::invokeMethod(
                this, [schedule = m_schedule] { schedule->runUntil(schedule->elapsedMs); },
                Qt::QueuedConnection);
    }
    void stop() override { m_schedule->remove(this); }
    bool isActive() const override
    {
        return std::ranges::any_of(m_schedule->running, [this](const auto& e) { return e.timer == this; });
    }

private:
    std::shared_ptr<ManualClock::Schedule> m_schedule;
};

} // namespace

ManualClock::ManualClock(qint64 startMs)
    : m_schedule(std::make_shared<Schedule>())
{
    m_schedule->wallMs = startMs;
}

ManualClock::~ManualClock() = default;

qint64 ManualClock::nowMs() const
{
    return m_schedule->wallMs;
}

ClockTimer* ManualClock::timer(QObject* parent)
{
    return new ManualTimer(m_schedule, parent);
}

void ManualClock::setNowMs(qint64 ms)
{
    m_schedule->wallMs = ms;
}

void ManualClock::advanceMs(qint64 ms)
{
    // A negative span counts as 0: time never runs back, but timers already due still fire.
    m_schedule->runUntil(m_schedule->elapsedMs + std::max<qint64>(ms, 0));
}

} // namespace fenx
