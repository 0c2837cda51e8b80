#pragma once

#include "storage/Database.h"
#include "storage/DbOpenHelper.h"
#include "storage/MessageDao.h"
#include "storage/SearchIndex.h"
#include "storage/SessionDao.h"

#include <QString>
#include <memory>

namespace fenx {

class Clock;

// The chat database of a run: one connection, its open options, the DAOs on it and the search index
// beside it (the file at the database's path + kSearchIndexSuffix).
class LocalDb {
public:
    LocalDb() = default;
    LocalDb(const LocalDb&) = delete;
    LocalDb& operator=(const LocalDb&) = delete;

    // The schema handlers of the chat database, version 4.
    static DbOpenOptions options();

    static constexpr const char* kSearchIndexSuffix = ".search";

    // Opens (creating or upgrading) the file at path, closing any database open before, and attaches its
    // search index. Throws DbError on any failure of the database, including a damaged file or a folder
    // that cannot be written; a failure of the index leaves searches scanning instead. With a clock, a
    // file of an older version is first copied into a snapshot named for the clock's time; a failed copy
    // is logged and the upgrade goes on (it is all or nothing itself).
    void openDb(const QString& path, const Clock* snapshotClock = nullptr);
    void closeDb();
    bool isOpen() const { return m_db != nullptr; }
    // Of the open database file.
    const QString& path() const { return m_path; }

    // Only while open; throw DbError otherwise.
    SessionDao& sessionDao();
    MessageDao& messageDao();
    Database& database();
    SearchIndex& searchIndex();

private:
    QString m_path;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<SessionDao> m_sessionDao;
    std::unique_ptr<MessageDao> m_messageDao;
    std::unique_ptr<SearchIndex> m_searchIndex;
};

} // namespace fenx
