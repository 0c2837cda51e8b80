#pragma once

#include "remote/Services.h"
#include "storage/BackupImportJob.h"
#include "storage/BackupWriteJob.h"
#include "storage/Message.h"
#include "storage/SearchIndex.h"
#include "storage/SessionPo.h"
#include "storage/SnapshotJob.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace fenx {

class LocalDb;

// Every database access of the chat controller: the rows of the current conversation, the saved
// sessions, and the row of the answer in progress. Database errors reach the caller as the DAOs throw
// them (DbError), except while an answer streams, where a failed write only loses the safeguard.
class ConversationStore {
public:
    // Rows are stamped with the context's clock.
    ConversationStore(LocalDb& db, const AppContext& context);

    struct Loaded {
        QList<SessionPo> sessions;
        QList<Message> messages; // of the current session
    };
    // Makes the newest session current (the first one, with id 0, on an empty database) and reads it.
    Loaded load();

    qint64 sessionId() const { return m_sessionId; }
    // When the session current at start was created; names the conversation in request logs.
    qint64 sessionTime() const { return m_sessionTime; }

    // --- rows of the current conversation
    // A new row for message; message takes its time of creation.
    void insert(Message& message);
    // Rewrites the row of message (found by its generateId) with all its fields.
    void update(const Message& message);
    // Rewrites the content, files and type of the row of message.
    void updateContent(const Message& message);
    // The growing answer entry: stored at its first content and rewritten at most once a second, so a
    // killed program keeps what had arrived; message takes its row's time of creation.
    void storeStreamed(Message& message);
    // Stores message in place of the entry lastGenerateId: over the row of the answer in progress when
    // that is the entry replaced (message then takes over its generateId), else as a new row.
    void storeReplacingLast(Message& message, const QString& lastGenerateId);
    // The current conversation becomes a copy of messages (new times of creation, in their order).
    void replaceAll(QList<Message>& messages);
    void remove(const Message& message);
    void removeAll(const QList<Message>& messages);
    void clear();

    // --- saved sessions
    QList<SessionPo> sessions();
    // Saves the current conversation under title and begins a new, empty one.
    void saveAndBegin(const QString& title, const QString& firstContent);
    void deleteSession(qint64 id);
    // Deletes every session but the newest, all or none; the newest stays, or none when there is none.
    std::optional<SessionPo> deleteAllButNewest();
    void rename(qint64 id, const QString& title);
    // Starts importing the saved sessions of a backup file on a thread of its own; the current
    // conversation stays current, moved above them. One at a time: null while one runs. An import still
    // running when the store goes is stopped and rolled back. Throws DbError when the database is not open.
    BackupImportJob* startImport(const QString& file);
    // Starts the snapshot of the database taken before an import, on a thread of its own. One at a time,
    // and not while an import runs: null then. Throws DbError when the database is not open.
    SnapshotJob* startSnapshot();
    // Once the snapshot has finished: its result, and the job goes.
    SnapshotResult finishSnapshot();
    // Once the import has finished: the current conversation takes its new id, and the job goes. The
    // reason nothing was imported, or "".
    QString finishImport();
    // Starts writing a backup of the saved sessions into directory on a thread of its own. One at a
    // time: null while one runs. A backup still running when the store goes is stopped and leaves no
    // file. Throws DbError when the database is not open.
    BackupWriteJob* startBackup(const QString& directory);
    // Once the backup has finished: its result, and the job goes.
    BackupResult finishBackup();

    // --- reading the saved history
    // Sessions by title and messages by content (the current conversation's too), at most limit.
    // Throws what the index throws.
    QList<SearchHit> search(const QString& text, int limit);
    // The messages of one session, oldest first, as read back (status success).
    QList<Message> sessionMessages(qint64 sessionId);

private:
    // Inserts a session row (id -1 lets the database choose) and gives it with the id it got.
    SessionPo newSession(qint64 id = -1);
    // The session's row and its messages, inside the caller's transaction.
    void removeSession(qint64 id);

    LocalDb& m_db;
    const AppContext& m_context;
    qint64 m_sessionId = 0;
    qint64 m_sessionTime = 0;
    struct StreamedRow {
        QString generateId;
        qint64 sessionId = 0;
        qint64 createAt = 0;
        qint64 writtenAt = 0; // the clock's time of the last write
    };
    std::optional<StreamedRow> m_streamed;
    std::unique_ptr<BackupImportJob> m_import;
    std::unique_ptr<SnapshotJob> m_snapshot;
    std::unique_ptr<BackupWriteJob> m_backup;
};

} // namespace fenx
