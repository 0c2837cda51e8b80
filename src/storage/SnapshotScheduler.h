#pragma once

#include "storage/SnapshotJob.h"

#include <QObject>
#include <QString>
#include <memory>

namespace fenx {

class Clock;
class ClockTimer;
class Preferences;

// The daily snapshot of the chat database: taken at start when the newest snapshot is a day old or
// there is none, then whenever the newest turns a day old while the run lasts. While the person has
// turned it off (prefkeys::kSnapshotsEnabled) none is taken; the choice is read at each check.
class SnapshotScheduler final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDayMs = 24LL * 3600 * 1000;

    // clock and preferences outlive the scheduler.
    SnapshotScheduler(Clock& clock, Preferences& preferences, QObject* parent = nullptr);
    ~SnapshotScheduler() override;

    // Once the database at databasePath is open: the first check now, the next ones on the clock.
    void start(const QString& databasePath);
    // The snapshot being taken, or null.
    SnapshotJob* job() const { return m_job.get(); }

private:
    void check();
    void finish();

    Clock& m_clock;
    Preferences& m_preferences;
    QString m_databasePath;
    ClockTimer* m_timer;
    std::unique_ptr<SnapshotJob> m_job;
};

} // namespace fenx
