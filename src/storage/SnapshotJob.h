#pragma once

#include "storage/DatabaseJob.h"
#include "storage/SnapshotWriter.h"

#include <QString>

namespace fenx {

class Clock;

// Takes a snapshot of the chat database beside the window (see DatabaseJob and takeSnapshot): the copy
// runs over the job's own connections, so the window's connection goes on reading and writing. Stopped
// (cancel() or the job going midway), it leaves nothing.
class SnapshotJob final : public DatabaseJob {
    Q_OBJECT
public:
    // Starts at once, naming the snapshot for the clock's time; clock outlives the job.
    SnapshotJob(const QString& databasePath, Clock& clock);
    ~SnapshotJob() override;

    // Once finished.
    const SnapshotResult& result() const { return m_result; }

private:
    SnapshotResult m_result; // written by the thread, read once it has ended
};

} // namespace fenx
