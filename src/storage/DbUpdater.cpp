/*
 * Holds the ALTER TABLE steps that extend chat_message and runs those a file still needs, picked
 * by version range.
 */
#include "storage/DbUpdater.h"

#include "storage/Database.h"

namespace fenx {

const std::map<int, std::vector<const char*>>& DbUpdater::migrations()
{
    // ADD COLUMN fails when the column exists, so a step must not run twice on a file.
    static const std::map<int, std::vector<const char*>> table{
        {1, {"ALTER TABLE chat_message ADD COLUMN cost INTEGER DEFAULT 0"}},
        {2, {"ALTER TABLE chat_message ADD COLUMN multiple INTEGER DEFAULT 1"}},
        {3,
         {"ALTER TABLE chat_message ADD COLUMN sub_type INTEGER DEFAULT 0",
          "ALTER TABLE chat_message ADD COLUMN real_context TEXT DEFAULT ''",
          "ALTER TABLE chat_message ADD COLUMN extra_json TEXT DEFAULT ''",
          "ALTER TABLE chat_message ADD COLUMN generate_id TEXT DEFAULT ''"}},
    };
    return table;
}

void DbUpdater::migrate(Database& db, int from, int to)
{
    for (const auto& [key, statements] : migrations()) {
        // From 2 to 4 runs the keys 2 and 3; equal versions run nothing.
        if (key < from || key >= to)
            continue;
        for (const char* sql : statements)
            db.exec(sql);
    }
}

} // namespace fenx
