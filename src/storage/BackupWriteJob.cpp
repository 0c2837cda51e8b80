/*
 * Writes a backup over a database connection of its own and keeps the outcome, a thrown error
 * included, as a result to read afterwards.
 */
#include "storage/BackupWriteJob.h"

#include "storage/Database.h"
#include "storage/LocalDb.h"

namespace fenx {

BackupWriteJob::BackupWriteJob(LocalDb& db, Clock& clock, const QString& directory)
    : DatabaseJob(clock)
{
    start([this, path = db.path(), &clock, directory] { run(path, clock, directory); });
}

BackupWriteJob::~BackupWriteJob()
{
    // Halts here because the thread writes m_result, which is gone once this destructor is
    // through.
    halt();
}

void BackupWriteJob::run(const QString& databasePath, const Clock& clock, const QString& directory)
{
    BackupResult result;
    try {
        const std::unique_ptr<Database> db = Database::open(databasePath);
        result = writeBackup(*db, clock, directory, [this](double share) { return step(share); });
    } catch (const std::exception& error) {
        // The status is still failed, its default, so only the reason is filled in.
        result.reason = QString::fromUtf8(error.what());
    }
    if (result.status != BackupResult::Status::stopped)
        step(1);
    m_result = std::move(result);
}

} // namespace fenx
