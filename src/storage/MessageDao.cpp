#include "storage/MessageDao.h"

#include "storage/Database.h"

namespace fenx {

namespace {

constexpr const char* kColumns = "id, content, create_at, cost, session_id, type, multiple, sub_type, "
                                 "real_context, extra_json, generate_id";

// Binds the columns after id, in the order of toJsonNoId.
void bindNoId(Query& q, const MessagePo& row)
{
    q.bind(row.content)
        .bind(row.createAt)
        .bind(row.cost)
        .bind(row.sessionId)
        .bind(row.type)
        .bind(row.multiple)
        .bind(row.subType)
        .bind(row.realContent)
        .bind(row.extraJson)
        .bind(row.generateId);
}

// Where no generate id exists (rows older than generate ids), matching on "" would hit every such row;
// the row id, or else the creation time and type, pick the one meant.
std::string legacyMatch(qint64 id)
{
    return id >= 1 ? " WHERE id = ?" : " WHERE create_at = ? AND type = ?";
}

void bindLegacyMatch(Query& q, qint64 id, qint64 createAt, int type)
{
    if (id >= 1)
        q.bind(id);
    else
        q.bind(createAt).bind(type);
}

std::string inSession(const std::optional<qint64>& sessionId)
{
    return sessionId ? " AND session_id = ?" : "";
}

void bindSession(Query& q, const std::optional<qint64>& sessionId)
{
    if (sessionId)
        q.bind(*sessionId);
}

QList<MessagePo> readRows(Query& q)
{
    QList<MessagePo> rows;
    while (q.next()) {
        MessagePo row;
        row.id = q.integer(0);
        row.content = q.text(1);
        row.createAt = q.integer(2);
        row.cost = static_cast<int>(q.integerOr(3, 0));
        row.sessionId = q.integer(4);
        row.type = static_cast<int>(q.integer(5));
        row.multiple = static_cast<int>(q.integerOr(6, 1));
        row.subType = static_cast<int>(q.integerOr(7, 0));
        row.realContent = q.text(8);
        row.extraJson = q.text(9);
        row.generateId = q.text(10);
        rows.append(row);
    }
    return rows;
}

} // namespace

void MessageDao::insert(const MessagePo& row)
{
    Query q = m_db.query(std::string("INSERT OR REPLACE INTO chat_message (") + kColumns +
                         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (row.id == -1)
        q.bindNull();
    else
        q.bind(row.id);
    bindNoId(q, row);
    q.run();
}

void MessageDao::update(const MessagePo& row, std::optional<qint64> sessionId)
{
    const std::string set = "UPDATE chat_message SET content = ?, create_at = ?, cost = ?, session_id = ?, "
                            "type = ?, multiple = ?, sub_type = ?, real_context = ?, extra_json = ?, "
                            "generate_id = ?";
    if (!row.generateId.isEmpty()) {
        Query q = m_db.query(set + " WHERE generate_id = ?" + inSession(sessionId));
        bindNoId(q, row);
        q.bind(row.generateId);
        bindSession(q, sessionId);
        q.run();
        return;
    }
    Query q = m_db.query(set + legacyMatch(row.id) + inSession(sessionId));
    bindNoId(q, row);
    bindLegacyMatch(q, row.id, row.createAt, row.type);
    bindSession(q, sessionId);
    q.run();
}

void MessageDao::updateContent(const Message& message, std::optional<qint64> sessionId)
{
    const std::string set = "UPDATE chat_message SET content = ?, extra_json = ?";
    if (!message.generateId.isEmpty()) {
        Query q = m_db.query(set + " WHERE generate_id = ?" + inSession(sessionId));
        q.bind(message.content).bind(message.extraJson).bind(message.generateId);
        bindSession(q, sessionId);
        q.run();
        return;
    }
    Query q = m_db.query(set + legacyMatch(message.id) + inSession(sessionId));
    q.bind(message.content).bind(message.extraJson);
    bindLegacyMatch(q, message.id, message.createAt, message.type);
    bindSession(q, sessionId);
    q.run();
}

void MessageDao::updateSessionId(qint64 oldId, qint64 newId)
{
    m_db.query("UPDATE chat_message SET session_id = ? WHERE session_id = ?").bind(newId).bind(oldId).run();
}

void MessageDao::deleteMessage(const Message& message, std::optional<qint64> sessionId)
{
    std::string where;
    if (message.id >= 1)
        where = " WHERE id = ?";
    else if (!message.generateId.isEmpty())
        where = " WHERE generate_id = ?";
    else
        where = " WHERE create_at = ? AND type = ?";
    Query q = m_db.query("DELETE FROM chat_message" + where + inSession(sessionId));
    if (message.id >= 1)
        q.bind(message.id);
    else if (!message.generateId.isEmpty())
        q.bind(message.generateId);
    else
        q.bind(message.createAt).bind(message.type);
    bindSession(q, sessionId);
    q.run();
}

void MessageDao::deleteAll(const QList<Message>& messages, std::optional<qint64> sessionId)
{
    Database::Transaction transaction(m_db);
    for (const Message& message : messages)
        deleteMessage(message, sessionId);
    transaction.commit();
}

void MessageDao::deleteBySessionId(qint64 sessionId)
{
    m_db.query("DELETE FROM chat_message WHERE session_id = ?").bind(sessionId).run();
}

QList<MessagePo> MessageDao::search(qint64 sessionId)
{
    // Equal times keep the order of insertion.
    Query q = m_db.query(std::string("SELECT ") + kColumns +
                         " FROM chat_message WHERE session_id = ? ORDER BY create_at ASC, id ASC");
    q.bind(sessionId);
    return readRows(q);
}

QList<MessagePo> MessageDao::queryAll()
{
    Query q =
        m_db.query(std::string("SELECT ") + kColumns + " FROM chat_message ORDER BY create_at ASC, id ASC");
    return readRows(q);
}

} // namespace fenx
