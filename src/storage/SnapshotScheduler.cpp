#include "storage/SnapshotScheduler.h"

#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "storage/PreferenceKeys.h"
#include "storage/SnapshotFiles.h"

#include <QDebug>

namespace fenx {

SnapshotScheduler::SnapshotScheduler(Clock& clock, Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_preferences(preferences)
    , m_timer(clock.timer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &SnapshotScheduler::check);
}

SnapshotScheduler::~SnapshotScheduler() = default;

void SnapshotScheduler::start(const QString& databasePath)
{
    m_databasePath = databasePath;
    check();
}

void SnapshotScheduler::check()
{
    if (m_job)
        return;
    const QList<SnapshotFile> snapshots = SnapshotFiles(m_databasePath).list();
    const qint64 age = snapshots.isEmpty() ? kDayMs : m_clock.nowMs() - snapshots.first().takenAtMs;
    if (age < kDayMs) {
        // Another snapshot (before an import, say) counts as the day's.
        m_timer->start(kDayMs - age);
        return;
    }
    if (!m_preferences.getBool(prefkeys::kSnapshotsEnabled).value_or(true)) {
        m_timer->start(kDayMs);
        return;
    }
    m_job = std::make_unique<SnapshotJob>(m_databasePath, m_clock);
    connect(m_job.get(), &SnapshotJob::finished, this, &SnapshotScheduler::finish);
}

void SnapshotScheduler::finish()
{
    const SnapshotResult result = m_job->result();
    // Called from the job's own signal: it goes once that has returned.
    m_job.release()->deleteLater();
    if (result.status == SnapshotResult::Status::done)
        qInfo().noquote() << "snapshot of the chat database:" << result.path;
    else
        qWarning().noquote() << "no snapshot of the chat database:" << result.reason;
    // A failed one is tried again a day later, not at once.
    m_timer->start(kDayMs);
}

} // namespace fenx
