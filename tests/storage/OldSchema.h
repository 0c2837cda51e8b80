/*
 * Creates database files in the state of releases 1 and 3 from fixed SQL text. The version 3 file
 * is built by taking a version 1 file through the column additions, and the user version is set
 * after the tables have the matching shape.
 */
#pragma once

#include "storage/Database.h"

#include <QString>
#include <memory>

// The schema as earlier releases wrote it, kept here independently of the code under test.
namespace fenx::test::oldschema {

// SQLite keeps the column part of this text verbatim in sqlite_master, so a change of spacing or
// quoting here shows wherever schemas are compared as text.
inline constexpr const char* kLogPieces =
    "CREATE TABLE IF NOT EXISTS `log_pieces` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, `operate` TEXT, "
    "`description` TEXT, `time` INTEGER NOT NULL, `type` INTEGER NOT NULL, `ext1` TEXT, `ext2` TEXT, `ext3` "
    "TEXT)";
inline constexpr const char* kChatSession =
    "CREATE TABLE IF NOT EXISTS `chat_session` (\n`id` INTEGER PRIMARY KEY AUTOINCREMENT,\n`title` TEXT, "
    "\n`description` TEXT, \n`create_at` INTEGER NOT NULL\n)";
inline constexpr const char* kChatMessage =
    "CREATE TABLE IF NOT EXISTS `chat_message` (\n`id` INTEGER PRIMARY KEY AUTOINCREMENT,\n`content` TEXT, "
    "\n`type` INTEGER NOT NULL,\n`session_id` INTEGER NOT NULL,\n`create_at` INTEGER NOT NULL\n)";

// Each added column has a default, so rows stored before it read as cost 0 and multiple 1.
inline constexpr const char* kTo2 = "ALTER TABLE chat_message ADD COLUMN cost INTEGER DEFAULT 0";
inline constexpr const char* kTo3 = "ALTER TABLE chat_message ADD COLUMN multiple INTEGER DEFAULT 1";
// Neither function below runs these, so a version 3 file still lacks the four columns.
inline constexpr const char* kTo4[] = {
    "ALTER TABLE chat_message ADD COLUMN sub_type INTEGER DEFAULT 0",
    "ALTER TABLE chat_message ADD COLUMN real_context TEXT DEFAULT ''",
    "ALTER TABLE chat_message ADD COLUMN extra_json TEXT DEFAULT ''",
    "ALTER TABLE chat_message ADD COLUMN generate_id TEXT DEFAULT ''",
};

// A file as release 1 left it.
inline std::unique_ptr<Database> createVersion1(const QString& path)
{
    // Expects a new file: IF NOT EXISTS would leave tables that are already there as they are.
    auto db = Database::open(path);
    db->exec(kLogPieces);
    db->exec(kChatSession);
    db->exec(kChatMessage);
    db->setUserVersion(1);
    return db;
}

// A file as release 3 left it.
inline std::unique_ptr<Database> createVersion3(const QString& path)
{
    auto db = createVersion1(path);
    db->exec(kTo2);
    db->exec(kTo3);
    db->setUserVersion(3);
    return db;
}

} // namespace fenx::test::oldschema
