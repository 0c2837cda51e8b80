#pragma once

namespace fenx {

// The log table is created with the database and otherwise left alone.
struct LogDao {
    static constexpr const char* kCreateTable =
        "CREATE TABLE IF NOT EXISTS `log_pieces` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, `operate` TEXT, "
        "`description` TEXT, `time` INTEGER NOT NULL, `type` INTEGER NOT NULL, `ext1` TEXT, `ext2` TEXT, "
        "`ext3` TEXT)";
};

} // namespace fenx
