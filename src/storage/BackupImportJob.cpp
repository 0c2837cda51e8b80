/*
 * Runs a backup import over a database connection of its own, with the search index held from
 * before the start until the job ends or is destroyed, and turns an exception into a problem text.
 */
#include "storage/BackupImportJob.h"

#include "storage/BackupFile.h"
#include "storage/Database.h"
#include "storage/LocalDb.h"

#include <QDebug>

namespace fenx {

BackupImportJob::BackupImportJob(LocalDb& db, Clock& clock, const QString& file, const BackupLimits& limits)
    : DatabaseJob(clock)
    , m_db(db)
{
    m_db.searchIndex().setHeld(true);
    // Path, file and limits are copied for the thread, which opens its own connection and leaves
    // m_db alone.
    start([this, path = m_db.path(), &clock, file, limits] { run(path, clock, file, limits); });
}

BackupImportJob::~BackupImportJob()
{
    halt();
    // If the job has not finished, the constructor's hold may still be on, so it is released here.
    if (!isFinished() && m_db.isOpen())
        m_db.searchIndex().setHeld(false);
}

void BackupImportJob::run(const QString& databasePath, const Clock& clock, const QString& file,
                          const BackupLimits& limits)
{
    Result result;
    try {
        const std::unique_ptr<Database> db = Database::open(databasePath);
        result.currentId =
            importBackupFile(*db, clock, file, limits, [this](double share) { return step(share); });
        step(1);
    } catch (const std::exception& error) {
        result.problem = QString::fromUtf8(error.what());
    }
    m_result = std::move(result);
}

void BackupImportJob::ended()
{
    if (m_db.isOpen())
        m_db.searchIndex().setHeld(false);
    if (!m_result.problem.isEmpty())
        qWarning().noquote() << "backup import:" << m_result.problem;
}

} // namespace fenx
