/*
 * Runs takeSnapshot as the work of a DatabaseJob.
 */
#include "storage/SnapshotJob.h"

#include "platform/Clock.h"

namespace fenx {

SnapshotJob::SnapshotJob(const QString& databasePath, Clock& clock)
    : DatabaseJob(clock)
{
    start([this, databasePath, atMs = clock.nowMs()] {
        m_result = takeSnapshot(databasePath, atMs, [this](double share) { return step(share); });
    });
}

SnapshotJob::~SnapshotJob()
{
    // Called while m_result still exists, because the work writes into it.
    halt();
}

} // namespace fenx
