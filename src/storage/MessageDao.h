#pragma once

#include "storage/Database.h"
#include "storage/Message.h"
#include "storage/MessagePo.h"

#include <QList>
#include <functional>
#include <optional>

namespace fenx {

// The queries on `chat_message`. Statement errors throw DbError.
//
// A message is found again by its generateId. Rows stored before generate ids existed carry "",
// so for those the row id, or else the creation time and type, identify the row.
class MessageDao {
public:
    static constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS `chat_message` (\n"
                                                "`id` INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                                "`content` TEXT, \n"
                                                "`type` INTEGER NOT NULL,\n"
                                                "`session_id` INTEGER NOT NULL,\n"
                                                "`create_at` INTEGER NOT NULL\n"
                                                ")";

    explicit MessageDao(Database& db)
        : m_db(db)
    {}

    // Replaces a row with the same id.
    void insert(const MessagePo& row) { insertRow(row); }
    // The same for any row that holds the columns of MessageColumns (the backup reader's rows); the
    // statement is prepared once for all of them.
    template <class Row>
    void insertRow(const Row& row)
    {
        fenx::insertRow<MessageColumns>(m_db, insertSql(), row);
    }
    // Each of the next four finds rows the same way; given a session id, only rows of that session
    // match, so a copy of a message in a saved session is never touched.
    // Sets every column but id in the rows of row.generateId.
    void update(const MessagePo& row, std::optional<qint64> sessionId = {});
    // Sets content and extra_json in the rows of message.generateId.
    void updateContent(const Message& message, std::optional<qint64> sessionId = {});
    // By id when id >= 1, else by generateId when not empty, else by createAt and type.
    void deleteMessage(const Message& message, std::optional<qint64> sessionId = {});
    // The same rule for each message, all in one transaction.
    void deleteAll(const QList<Message>& messages, std::optional<qint64> sessionId = {});
    void updateSessionId(qint64 oldId, qint64 newId);
    void deleteBySessionId(qint64 sessionId);
    // The rows of one session, oldest first.
    QList<MessagePo> search(qint64 sessionId);
    // Every row, oldest first.
    QList<MessagePo> queryAll();
    // The same rows handed over one at a time, so no list of them all is held; take answers false to
    // stop there.
    void readAll(const std::function<bool(const MessagePo& row)>& take);
    qint64 count();

private:
    static const std::string& insertSql();

    Database& m_db;
};

} // namespace fenx
