/*
 * Holds the one open chat database and lends out its parts. openDb closes what was open, has
 * DbOpenHelper create or upgrade the file with the handlers from options, then builds the DAOs and
 * the search index on the new connection. The accessors return references into these objects, so a
 * reference must not be kept past closeDb or the next openDb.
 */
#include "storage/LocalDb.h"

#include "platform/Clock.h"
#include "storage/DbUpdater.h"
#include "storage/LogDao.h"
#include "storage/SnapshotWriter.h"

#include <QDebug>

namespace fenx {

DbOpenOptions LocalDb::options()
{
    DbOpenOptions options;
    options.version = DbUpdater::kDbVersion;
    options.onCreate = [](Database& db, int version) {
        qInfo().noquote() << QStringLiteral("数据库创建....");
        db.exec(LogDao::kCreateTable);
        db.exec(SessionDao::kCreateTable);
        db.exec(MessageDao::kCreateTable);
        // The tables above count as schema version 1, so a fresh file goes through the same
        // migrations as an old one: with version 4, those keyed 1 to 3.
        DbUpdater::migrate(db, 1, version);
    };
    options.onUpgrade = [](Database& db, int oldVersion, int newVersion) {
        qInfo().noquote() << QStringLiteral("数据库更新....") << oldVersion << newVersion;
        DbUpdater::migrate(db, oldVersion, newVersion);
    };
    options.onOpen = [](Database&) { qInfo().noquote() << QStringLiteral("数据库打开...."); };
    return options;
}

void LocalDb::openDb(const QString& path, const Clock* snapshotClock)
{
    // Comes before the open, so when that throws the object is left closed instead of still on the
    // earlier database.
    closeDb();
    DbOpenOptions openOptions = options();
    if (snapshotClock)
        openOptions.beforeUpgrade = [snapshotClock](const QString& file, int oldVersion) {
            const SnapshotResult result = takeSnapshot(file, snapshotClock->nowMs());
            if (result.status == SnapshotResult::Status::done)
                qInfo().noquote() << "snapshot before the upgrade from version" << oldVersion << ":"
                                  << result.path;
            else
                qWarning().noquote() << "no snapshot before the upgrade from version" << oldVersion << ":"
                                     << result.reason;
        };
    m_db = DbOpenHelper::openDb(path, openOptions);
    m_sessionDao = std::make_unique<SessionDao>(*m_db);
    m_messageDao = std::make_unique<MessageDao>(*m_db);
    m_searchIndex = std::make_unique<SearchIndex>(*m_db, path + QLatin1String(kSearchIndexSuffix));
    m_path = path;
}

void LocalDb::closeDb()
{
    // The index and the DAOs are built on the connection, so they go before it.
    m_searchIndex.reset();
    m_sessionDao.reset();
    m_messageDao.reset();
    m_db.reset();
    m_path.clear();
}

SessionDao& LocalDb::sessionDao()
{
    if (!m_sessionDao)
        throw DbError("the chat database is not open");
    return *m_sessionDao;
}

MessageDao& LocalDb::messageDao()
{
    if (!m_messageDao)
        throw DbError("the chat database is not open");
    return *m_messageDao;
}

SearchIndex& LocalDb::searchIndex()
{
    if (!m_searchIndex)
        throw DbError("the chat database is not open");
    return *m_searchIndex;
}

Database& LocalDb::database()
{
    if (!m_db)
        throw DbError("the chat database is not open");
    return *m_db;
}

} // namespace fenx
