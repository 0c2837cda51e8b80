#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

namespace fenx {

class Clock;
class ClockTimer;

// Long work on the chat database on a thread of its own, over a connection of its own to the same file,
// so the window stays responsive whatever the size of the history. It tells its share done now and then
// and ends on the thread that made the job. The backup import and the backup writing are such jobs.
class DatabaseJob : public QObject {
    Q_OBJECT
public:
    // The share done so far, from 0 to 1.
    double progress() const { return m_share.load(); }
    bool isFinished() const { return m_finished; }
    // Asks the work to stop at its next step; finished follows.
    void cancel() { m_stop = true; }

signals:
    // Every 50 ms of the run's clock while the work runs.
    void progressed(double share);
    // Once the work has ended (done, failed or stopped), on the thread that made the job.
    void finished();

protected:
    // clock times the progress and outlives the job.
    explicit DatabaseJob(Clock& clock);
    ~DatabaseJob() override;

    // Runs work on the job's thread.
    void start(std::function<void()> work);
    // For the work, after each step: records the share done; false once the work is to stop.
    bool step(double share);
    // Stops the work and waits for its thread. A job calls it first in its destructor, while the members
    // its work writes are still there.
    void halt();
    // Once the thread has ended, just before finished.
    virtual void ended() {}

private:
    void finish();

    std::atomic<double> m_share = 0;
    std::atomic<bool> m_stop = false;
    bool m_finished = false;
    ClockTimer* m_progressTimer;
    std::thread m_thread;
};

} // namespace fenx
