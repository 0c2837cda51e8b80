/*
 * Runs one piece of work on its own thread and brings its end back to the job's thread through a
 * queued call. The two threads share the atomic share and stop flag; the timer, the finished flag
 * and the join stay on the job's side.
 */
#include "storage/DatabaseJob.h"

#include "platform/Clock.h"

namespace fenx {

namespace {

constexpr int kProgressIntervalMs = 50;

} // namespace

DatabaseJob::DatabaseJob(Clock& clock)
    : m_progressTimer(clock.timer(this))
{
    connect(m_progressTimer, &ClockTimer::timeout, this, [this] { emit progressed(progress()); });
}

DatabaseJob::~DatabaseJob()
{
    halt();
}

void DatabaseJob::start(std::function<void()> work)
{
    m_progressTimer->start(kProgressIntervalMs);
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        // Dropped unposted when the job goes first.
        QMetaObject::invokeMethod(this, &DatabaseJob::finish, Qt::QueuedConnection);
    });
}

bool DatabaseJob::step(double share)
{
    m_share = share;
    return !m_stop.load();
}

void DatabaseJob::halt()
{
    m_stop = true;
    // Not joinable before start or after finish, so a second halt, from this destructor after a
    // derived one, does nothing.
    if (m_thread.joinable())
        m_thread.join();
}

void DatabaseJob::finish()
{
    m_thread.join();
    m_finished = true;
    m_progressTimer->stop();
    ended();
    emit finished();
}

} // namespace fenx
