/*
 * Reads and changes the session rows through statements prepared on the shared Database. Reading
 * and inserting take their columns from SessionColumns, so the SQL and the row members stay in one
 * order. Updates build their own column list from the arguments given.
 */
#include "storage/SessionDao.h"

#include "storage/Database.h"

namespace fenx {

namespace {

const std::string kColumns = columnList(SessionColumns::fields);

} // namespace

QList<SessionPo> SessionDao::queryAll()
{
    // Equal times keep the later row first, as queryLastId sees it.
    Query q = m_db.query("SELECT " + kColumns + " FROM chat_session ORDER BY create_at DESC, id DESC");
    QList<SessionPo> rows;
    while (q.next())
        rows.append(readRow<SessionColumns, SessionPo>(q));
    return rows;
}

std::optional<qint64> SessionDao::queryLastId()
{
    // Newest by time, which need not be the greatest id: a row inserted with an older create_at
    // can have a higher one.
    Query q = m_db.query("SELECT id FROM chat_session ORDER BY create_at DESC, id DESC LIMIT 1");
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

std::optional<qint64> SessionDao::queryMaxId()
{
    // MAX over an empty table still returns one row, holding NULL, hence the isNull check.
    Query q = m_db.query("SELECT MAX(id) FROM chat_session");
    if (!q.next() || q.isNull(0))
        return std::nullopt;
    return q.integer(0);
}

const std::string& SessionDao::insertSql()
{
    static const std::string sql = insertStatement("chat_session", SessionColumns::fields);
    return sql;
}

void SessionDao::updateSession(qint64 id, const std::optional<QString>& title,
                               const std::optional<QString>& desc, const std::optional<qint64>& newId,
                               const std::optional<qint64>& time)
{
    // The column list comes from this fixed set; only the values are outside input.
    std::string assignments;
    const auto add = [&assignments](const char* column) {
        if (!assignments.empty())
            assignments += ", ";
        assignments += column;
        assignments += " = ?";
    };
    if (title)
        add("title");
    if (desc)
        add("description");
    if (newId)
        add("id");
    if (time)
        add("create_at");
    // With no column given the statement would have an empty SET list, a syntax error.
    if (assignments.empty())
        return;

    // Values must be bound in the order of the add calls above. Title and time give "title = ?,
    // create_at = ?", so the old id is bound third, last even when newId replaces it.
    Query q = m_db.query("UPDATE chat_session SET " + assignments + " WHERE id = ?");
    if (title)
        q.bind(*title);
    if (desc)
        q.bind(*desc);
    if (newId)
        q.bind(*newId);
    if (time)
        q.bind(*time);
    q.bind(id).run();
}

void SessionDao::deleteById(qint64 id)
{
    m_db.query("DELETE FROM chat_session WHERE id = ?").bind(id).run();
}

} // namespace fenx
