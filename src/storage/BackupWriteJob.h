#pragma once

#include "storage/BackupFile.h"
#include "storage/DatabaseJob.h"

#include <QString>

namespace fenx {

class Clock;
class LocalDb;

// Writes the backup file beside the window (see DatabaseJob), as writeBackup does: the rows come from
// one snapshot read over the job's own connection, so the window's connection goes on reading and
// writing meanwhile, and the file takes its name only once whole. Stopped (cancel() or the job going
// midway), it leaves neither the file nor a part of it.
class BackupWriteJob final : public DatabaseJob {
    Q_OBJECT
public:
    // Starts at once. The database must be open; db and clock (which names the file) outlive the job.
    BackupWriteJob(LocalDb& db, Clock& clock, const QString& directory);
    ~BackupWriteJob() override;

    // Once finished.
    const BackupResult& result() const { return m_result; }

private:
    void run(const QString& databasePath, const Clock& clock, const QString& directory);

    BackupResult m_result; // written by the thread, read once it has ended
};

} // namespace fenx
