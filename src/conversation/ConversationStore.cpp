/*
 * Keeps the chat's rows in the local database in step with the current conversation. m_sessionId
 * picks the session that the row methods write to: load sets it, so it comes first, and
 * saveAndBegin and a finished import can move it on. An answer in progress is tracked in
 * m_streamed, which storeStreamed fills and storeReplacingLast uses to finish the same row.
 * Imports, snapshots and backups are jobs the store owns: a start method lends out a pointer, and
 * the matching finish method takes the result and lets the job go.
 */
#include "conversation/ConversationStore.h"

#include "storage/BackupFile.h"
#include "storage/DbError.h"
#include "storage/LocalDb.h"
#include "storage/MessagePo.h"

#include <QDebug>

namespace fenx {

namespace {

const QString kNewSessionTitle = QStringLiteral("临时会话");

// Between two writes of a growing answer; a write per piece would cost a disk flush per token.
constexpr qint64 kStreamStoreIntervalMs = 1000;

} // namespace

ConversationStore::ConversationStore(LocalDb& db, const AppContext& context)
    : m_db(db)
    , m_context(context)
{}

SessionPo ConversationStore::newSession(qint64 id)
{
    SessionDao& sessions = m_db.sessionDao();
    SessionPo row = SessionPo::newRow(kNewSessionTitle, QString(), m_context.nowMs(), id);
    sessions.insert(row);
    // Read back straight after the insert, since with -1 the database chooses the id; 0 is used
    // when the query gives none.
    row.id = sessions.queryLastId().value_or(0);
    return row;
}

ConversationStore::Loaded ConversationStore::load()
{
    Loaded loaded;
    loaded.sessions = m_db.sessionDao().queryAll();
    if (loaded.sessions.isEmpty()) {
        // The first session of an installation has the id 0.
        const SessionPo first = newSession(0);
        m_sessionId = first.id;
        m_sessionTime = first.createAt;
        // Read again so that the list holds the row just inserted, as the database gives it.
        loaded.sessions = m_db.sessionDao().queryAll();
    } else {
        // Relies on queryAll giving the newest session first, as deleteAllButNewest does.
        m_sessionId = loaded.sessions.first().id;
        m_sessionTime = loaded.sessions.first().createAt;
    }
    loaded.messages = sessionMessages(m_sessionId);
    return loaded;
}

void ConversationStore::insert(Message& message)
{
    const MessagePo row = MessagePo::newRow(message, m_sessionId, m_context.nowMs());
    m_db.messageDao().insert(row);
    // A later update copies this time back into the row, so the message must carry the time its
    // row was stored with.
    message.createAt = row.createAt;
}

void ConversationStore::update(const Message& message)
{
    MessagePo row = MessagePo::newRow(message, m_sessionId, m_context.nowMs());
    // newRow is given the present time; without this line an edit would change when the message
    // counts as created.
    row.createAt = message.createAt;
    m_db.messageDao().update(row, m_sessionId);
}

void ConversationStore::updateContent(const Message& message)
{
    m_db.messageDao().updateContent(message, m_sessionId);
}

void ConversationStore::storeStreamed(Message& message)
{
    // The tracked row counts only for the same answer in the same session; otherwise the next
    // write inserts a new row and tracks that one instead.
    const bool known =
        m_streamed && m_streamed->generateId == message.generateId && m_streamed->sessionId == m_sessionId;
    // An answer gets no row before its first content, but once it has one, empty content is
    // written too.
    if (!known && message.content.isEmpty())
        return;
    // With the last write at 5000, a piece at 5999 is skipped and one at 6000 is written; a clock
    // reading 4000 also writes. A skipped piece is not lost, as the message holds the whole
    // content so far and the next write stores it.
    const qint64 now = m_context.nowMs();
    // A clock set back writes at once rather than waiting for the time it had reached.
    if (known && now >= m_streamed->writtenAt && now - m_streamed->writtenAt < kStreamStoreIntervalMs) {
        message.createAt = m_streamed->createAt;
        return;
    }
    MessagePo row = MessagePo::newRow(message, m_sessionId, m_context.nowMs());
    try {
        MessageDao& messages = m_db.messageDao();
        if (known) {
            row.createAt = m_streamed->createAt;
            messages.update(row, m_sessionId);
            // Moved on only after the update returned, so a failed write is tried again with the
            // next piece.
            m_streamed->writtenAt = now;
        } else {
            messages.insert(row);
            // Tracking starts only once the insert has succeeded; after a failure the next piece
            // tries to insert again.
            m_streamed = StreamedRow{message.generateId, m_sessionId, row.createAt, now};
        }
    } catch (const DbError& error) {
        // Only a safeguard: the answer goes on, and its end is stored as usual.
        qWarning().noquote() << "the answer in progress cannot be stored:" << error.what();
        return;
    }
    message.createAt = row.createAt;
}

void ConversationStore::storeReplacingLast(Message& message, const QString& lastGenerateId)
{
    const bool streamedIsLast =
        m_streamed && m_streamed->sessionId == m_sessionId && lastGenerateId == m_streamed->generateId;
    // Unlike in storeStreamed, the first piece's time is not carried over: the finished answer
    // takes the time of this call on both paths.
    MessagePo row = MessagePo::newRow(message, m_sessionId, m_context.nowMs());
    if (streamedIsLast) {
        // The row is found by its generateId, so the final message and the new row both take the
        // id the streamed row was stored under.
        message.generateId = row.generateId = m_streamed->generateId;
        m_streamed.reset();
        m_db.messageDao().update(row, m_sessionId);
    } else {
        m_db.messageDao().insert(row);
    }
    message.createAt = row.createAt;
}

void ConversationStore::replaceAll(QList<Message>& messages)
{
    // All or nothing: a failure keeps the conversation as it was rather than a part of the copy.
    Database::Transaction transaction(m_db.database());
    MessageDao& messageDao = m_db.messageDao();
    messageDao.deleteBySessionId(m_sessionId);
    QList<qint64> times;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        MessagePo row = MessagePo::newRow(messages[i], m_sessionId, m_context.nowMs());
        // Adding the index keeps the times in list order even when the clock stands still: three
        // messages stored at 1000 get 1000, 1001 and 1002.
        row.createAt = m_context.nowMs() + i;
        messageDao.insert(row);
        times.append(row.createAt);
    }
    transaction.commit();
    // The caller's messages take their times only after the commit, so a throw before it leaves
    // them untouched.
    for (qsizetype i = 0; i < messages.size(); ++i)
        messages[i].createAt = times[i];
}

void ConversationStore::remove(const Message& message)
{
    m_db.messageDao().deleteMessage(message, m_sessionId);
}

void ConversationStore::removeAll(const QList<Message>& messages)
{
    m_db.messageDao().deleteAll(messages, m_sessionId);
}

void ConversationStore::clear()
{
    m_db.messageDao().deleteBySessionId(m_sessionId);
}

QList<SessionPo> ConversationStore::sessions()
{
    return m_db.sessionDao().queryAll();
}

void ConversationStore::saveAndBegin(const QString& title, const QString& firstContent)
{
    // Both or neither: a saved conversation without its successor would take the next messages.
    Database::Transaction transaction(m_db.database());
    m_db.sessionDao().updateSession(m_sessionId, title, firstContent);
    const qint64 next = newSession().id;
    transaction.commit();
    // Changed last: if a step above throws, the old conversation stays current and goes on
    // receiving messages.
    m_sessionId = next;
}

void ConversationStore::deleteSession(qint64 id)
{
    // Both or neither: a failed delete keeps the session whole, to be deleted again.
    Database::Transaction transaction(m_db.database());
    removeSession(id);
    transaction.commit();
}

std::optional<SessionPo> ConversationStore::deleteAllButNewest()
{
    Database::Transaction transaction(m_db.database());
    const QList<SessionPo> all = m_db.sessionDao().queryAll();
    if (all.isEmpty())
        return std::nullopt;
    // Starts at 1 to spare the newest: with the ids 7, 5 and 2 in that order, 5 and 2 go and the
    // row of 7 is returned.
    for (qsizetype i = 1; i < all.size(); ++i)
        removeSession(all[i].id);
    transaction.commit();
    return all.first();
}

// Opens no transaction of its own, so the caller must hold one; otherwise a failure between the
// two deletes would leave messages whose session is gone.
void ConversationStore::removeSession(qint64 id)
{
    m_db.sessionDao().deleteById(id);
    m_db.messageDao().deleteBySessionId(id);
}

void ConversationStore::rename(qint64 id, const QString& title)
{
    m_db.sessionDao().updateSession(id, title);
}

BackupImportJob* ConversationStore::startImport(const QString& file)
{
    if (m_import)
        return nullptr;
    m_import = std::make_unique<BackupImportJob>(m_db, *m_context.platform.clock, file);
    // The pointer is only lent: the store owns the job until finishImport releases it.
    return m_import.get();
}

QString ConversationStore::finishImport()
{
    if (!m_import || !m_import->isFinished())
        return QStringLiteral("no import has finished");
    const BackupImportJob::Result result = m_import->result();
    // Called from the job's own signal: it goes once that has returned.
    m_import.release()->deleteLater();
    // Without a new id from the job, the current conversation keeps the one it has.
    if (result.currentId)
        m_sessionId = *result.currentId;
    return result.problem;
}

SnapshotJob* ConversationStore::startSnapshot()
{
    // A job counts as running until its finish method is called, not just until its work is done,
    // so each start needs its finish before the next.
    if (m_import || m_snapshot)
        return nullptr;
    // The snapshot job gets only the path, not the open database, so the check is made here,
    // before a job exists.
    if (!m_db.isOpen())
        throw DbError("the chat database is not open");
    m_snapshot = std::make_unique<SnapshotJob>(m_db.path(), *m_context.platform.clock);
    return m_snapshot.get();
}

SnapshotResult ConversationStore::finishSnapshot()
{
    if (!m_snapshot || !m_snapshot->isFinished())
        return SnapshotResult{SnapshotResult::Status::failed, {}, QStringLiteral("no snapshot has finished")};
    SnapshotResult result = m_snapshot->result();
    // Called from the job's own signal: it goes once that has returned.
    m_snapshot.release()->deleteLater();
    return result;
}

BackupWriteJob* ConversationStore::startBackup(const QString& directory)
{
    // Only another backup blocks this one; a pending import or snapshot does not.
    if (m_backup)
        return nullptr;
    if (!m_db.isOpen())
        throw DbError("the chat database is not open");
    m_backup = std::make_unique<BackupWriteJob>(m_db, *m_context.platform.clock, directory);
    return m_backup.get();
}

BackupResult ConversationStore::finishBackup()
{
    if (!m_backup || !m_backup->isFinished())
        return BackupResult{BackupResult::Status::failed, {}, QStringLiteral("no backup has finished")};
    BackupResult result = m_backup->result();
    // Called from the job's own signal: it goes once that has returned.
    m_backup.release()->deleteLater();
    return result;
}

QList<SearchHit> ConversationStore::search(const QString& text, int limit)
{
    return m_db.searchIndex().search(text, limit);
}

QList<Message> ConversationStore::sessionMessages(qint64 sessionId)
{
    QList<Message> messages;
    for (const MessagePo& row : m_db.messageDao().search(sessionId))
        messages.append(row.toMessage());
    return messages;
}

} // namespace fenx
