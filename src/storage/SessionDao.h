#pragma once

#include "storage/Database.h"
#include "storage/SessionPo.h"

#include <QList>
#include <optional>

namespace fenx {

// The queries on `chat_session`. Statement errors throw DbError.
class SessionDao {
public:
    static constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS `chat_session` (\n"
                                                "`id` INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                                "`title` TEXT, \n"
                                                "`description` TEXT, \n"
                                                "`create_at` INTEGER NOT NULL\n"
                                                ")";

    explicit SessionDao(Database& db)
        : m_db(db)
    {}

    // Newest first.
    QList<SessionPo> queryAll();
    // The id of the newest session; none when there is no session.
    std::optional<qint64> queryLastId();
    // The greatest id in use; none when there is no session.
    std::optional<qint64> queryMaxId();
    // Replaces a row with the same id.
    void insert(const SessionPo& session) { insertRow(session); }
    // The same for any row that holds the columns of SessionColumns (the backup reader's rows).
    template <class Row>
    void insertRow(const Row& row)
    {
        fenx::insertRow<SessionColumns>(m_db, insertSql(), row);
    }
    // Changes only the columns given.
    void updateSession(qint64 id, const std::optional<QString>& title = {},
                       const std::optional<QString>& desc = {}, const std::optional<qint64>& newId = {},
                       const std::optional<qint64>& time = {});
    void deleteById(qint64 id);

private:
    static const std::string& insertSql();

    Database& m_db;
};

} // namespace fenx
