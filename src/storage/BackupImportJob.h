#pragma once

#include "storage/BackupReader.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>
#include <thread>

namespace fenx {

class Clock;
class ClockTimer;
class LocalDb;

// Imports a backup into the chat database on a thread of its own, over a connection of its own to the
// same file, so the window stays responsive whatever the size of the backup. The import is all or
// nothing, as importBackupFile. Meanwhile the search index holds its steps (they would wait for the
// import's lock); it takes in the imported rows afterwards like any new rows.
class BackupImportJob final : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::optional<qint64> currentId; // the current conversation's new id, on success
        QString problem;                 // why nothing was imported, otherwise
    };

    // Starts at once. The database must be open; db and clock (which stamps the rows and times the
    // progress) outlive the job.
    BackupImportJob(LocalDb& db, Clock& clock, const QString& file, const BackupLimits& limits = {});
    // Stops an import still running and waits for its thread: what it wrote is rolled back.
    ~BackupImportJob() override;

    // The share of the file imported so far, from 0 to 1.
    double progress() const { return m_share.load(); }
    bool isFinished() const { return m_finished; }
    // Once finished.
    const Result& result() const { return m_result; }

signals:
    // Every 50 ms of the clock while the import runs.
    void progressed(double share);
    // Once the import is committed or given up, on the thread that made the job.
    void finished();

private:
    void run(QString databasePath, const Clock& clock, QString file, BackupLimits limits);
    void finish();

    LocalDb& m_db;
    std::atomic<double> m_share = 0;
    std::atomic<bool> m_stop = false;
    Result m_result; // written by the thread, read once it has ended
    bool m_finished = false;
    ClockTimer* m_progressTimer;
    std::thread m_thread;
};

} // namespace fenx
