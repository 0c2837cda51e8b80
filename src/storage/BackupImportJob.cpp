#include "storage/BackupImportJob.h"

#include "platform/Clock.h"
#include "storage/BackupFile.h"
#include "storage/Database.h"
#include "storage/LocalDb.h"

#include <QDebug>

namespace fenx {

namespace {

constexpr int kProgressIntervalMs = 50;

} // namespace

BackupImportJob::BackupImportJob(LocalDb& db, Clock& clock, const QString& file, const BackupLimits& limits)
    : m_db(db)
    , m_progressTimer(clock.timer(this))
{
    m_db.searchIndex().setHeld(true);
    connect(m_progressTimer, &ClockTimer::timeout, this, [this] { emit progressed(progress()); });
    m_progressTimer->start(kProgressIntervalMs);
    m_thread = std::thread(&BackupImportJob::run, this, m_db.path(), std::cref(clock), file, limits);
}

BackupImportJob::~BackupImportJob()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (!m_finished && m_db.isOpen())
        m_db.searchIndex().setHeld(false);
}

void BackupImportJob::run(QString databasePath, const Clock& clock, QString file, BackupLimits limits)
{
    Result result;
    try {
        const std::unique_ptr<Database> db = Database::open(databasePath);
        result.currentId = importBackupFile(*db, clock, file, limits, [this](double share) {
            m_share = share;
            return !m_stop.load();
        });
        m_share = 1;
    } catch (const std::exception& error) {
        result.problem = QString::fromUtf8(error.what());
    }
    m_result = std::move(result);
    // Dropped unposted when the job goes first.
    QMetaObject::invokeMethod(this, &BackupImportJob::finish, Qt::QueuedConnection);
}

void BackupImportJob::finish()
{
    m_thread.join();
    m_finished = true;
    m_progressTimer->stop();
    if (m_db.isOpen())
        m_db.searchIndex().setHeld(false);
    if (!m_result.problem.isEmpty())
        qWarning().noquote() << "backup import:" << m_result.problem;
    emit finished();
}

} // namespace fenx
