/*
 * Builds the SQL for chat_message and binds its values by position. Each helper that adds a
 * condition to the text is paired with one that binds its values; both make the same test, and the
 * binds must follow the order of the placeholders. The texts vary only in which conditions they
 * carry, never in a value, so the connection's cache of prepared statements stays small.
 */
#include "storage/MessageDao.h"

#include "storage/Database.h"

namespace fenx {

namespace {

const std::string kColumns = columnList(MessageColumns::fields);

// Leaves the id out, to match the SET list in update, which starts at the second column.
void bindNoId(Query& q, const MessagePo& row)
{
    bindColumns<MessageColumns>(q, row, false);
}

// Where no generate id exists (rows older than generate ids), matching on "" would hit every such row;
// the row id, or else the creation time and type, pick the one meant.
std::string legacyMatch(qint64 id)
{
    // An id of 7 gives the first form with one placeholder; -1, the id of an entry not read back
    // from the database, gives the second with two.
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
    // Without a session id nothing is added, and the statement reaches matching rows in every
    // session.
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
    while (q.next())
        rows.append(readRow<MessageColumns, MessagePo>(q));
    return rows;
}

} // namespace

const std::string& MessageDao::insertSql()
{
    static const std::string sql = insertStatement("chat_message", MessageColumns::fields);
    return sql;
}

void MessageDao::update(const MessagePo& row, std::optional<qint64> sessionId)
{
    // Every column but the id (the first).
    static const std::string set =
        "UPDATE chat_message SET " + assignments(std::span(MessageColumns::fields).subspan(1));
    // The generate id wins here even when row.id is set, while deleteMessage tries the id first.
    // Several rows can match when a message has copies in other sessions.
    if (!row.generateId.isEmpty()) {
        Query q = m_db.query(set + " WHERE generate_id = ?" + inSession(sessionId));
        // The order follows the text: the SET columns, the value that finds the row, then the
        // session.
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
    // Sets just these two columns, so session_id, which a Message does not carry, stays as stored.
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
    // Rows already under newId are left alone, so the two groups end up as one session.
    m_db.query("UPDATE chat_message SET session_id = ? WHERE session_id = ?").bind(newId).bind(oldId).run();
}

void MessageDao::deleteMessage(const Message& message, std::optional<qint64> sessionId)
{
    std::string where;
    // With an id the delete hits at most one row, even when copies share the generate id.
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
    // A throw from one delete skips the commit, and the rows deleted before it come back.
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
    Query q = m_db.query("SELECT " + kColumns +
                         " FROM chat_message WHERE session_id = ? ORDER BY create_at ASC, id ASC");
    q.bind(sessionId);
    return readRows(q);
}

QList<MessagePo> MessageDao::queryAll()
{
    QList<MessagePo> rows;
    readAll([&rows](const MessagePo& row) {
        rows.append(row);
        return true;
    });
    return rows;
}

void MessageDao::readAll(const std::function<bool(const MessagePo& row)>& take)
{
    Query q = m_db.query("SELECT " + kColumns + " FROM chat_message ORDER BY create_at ASC, id ASC");
    // next is tested first, so take is not called past the last row. The query stays open while
    // take runs, so take must not start readAll or queryAll on the same connection: they use the
    // same SQL text and so the same statement.
    while (q.next() && take(readRow<MessageColumns, MessagePo>(q))) {
    }
}

qint64 MessageDao::count()
{
    Query q = m_db.query("SELECT count(*) FROM chat_message");
    return q.next() ? q.integer(0) : 0;
}

} // namespace fenx
