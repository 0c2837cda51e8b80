#pragma once

#include "storage/BackupReader.h"
#include "storage/DatabaseJob.h"

#include <QString>
#include <optional>

namespace fenx {

class Clock;
class LocalDb;

// Imports a backup into the chat database beside the window (see DatabaseJob). The import is all or
// nothing, as importBackupFile. Meanwhile the search index holds its steps (they would wait for the
// import's lock); it takes in the imported rows afterwards like any new rows.
class BackupImportJob final : public DatabaseJob {
    Q_OBJECT
public:
    struct Result {
        std::optional<qint64> currentId; // the current conversation's new id, on success
        QString problem;                 // why nothing was imported, otherwise
    };

    // Starts at once. The database must be open; db and clock (which stamps the rows) outlive the job.
    BackupImportJob(LocalDb& db, Clock& clock, const QString& file, const BackupLimits& limits = {});
    // Stops an import still running and waits for its thread: what it wrote is rolled back.
    ~BackupImportJob() override;

    // Once finished.
    const Result& result() const { return m_result; }

private:
    void run(const QString& databasePath, const Clock& clock, const QString& file,
             const BackupLimits& limits);
    void ended() override;

    LocalDb& m_db;
    Result m_result; // written by the thread, read once it has ended
};

} // namespace fenx
