#pragma once

#include "storage/SessionPo.h"

#include <QList>
#include <optional>

namespace fenx {

class Database;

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
    void insert(const SessionPo& session);
    // Changes only the columns given.
    void updateSession(qint64 id, const std::optional<QString>& title = {},
                       const std::optional<QString>& desc = {}, const std::optional<qint64>& newId = {},
                       const std::optional<qint64>& time = {});
    void deleteById(qint64 id);

private:
    Database& m_db;
};

} // namespace fenx
