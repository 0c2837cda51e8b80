#pragma once

#include "storage/Database.h"

#include <QString>
#include <functional>
#include <memory>

namespace fenx {

// How a database file is brought to the expected schema version.
struct DbOpenOptions {
    int version = 1;
    // A fresh file (version 0).
    std::function<void(Database& db, int version)> onCreate;
    // A file of an older version.
    std::function<void(Database& db, int oldVersion, int newVersion)> onUpgrade;
    // Before an upgrade, with the file still as it was: a copy of it is taken there.
    std::function<void(const QString& path, int oldVersion)> beforeUpgrade;
    // Every successful open, after create or upgrade.
    std::function<void(Database& db)> onOpen;
};

class DbOpenHelper {
public:
    // Opens the file at path (creating its folder when missing), runs the create or upgrade handler in one
    // transaction that also records the new version, then the open handler. A file of a newer version
    // is left as it is. Throws DbError on any failure, the file then stays as it was.
    static std::unique_ptr<Database> openDb(const QString& path, const DbOpenOptions& options);
};

} // namespace fenx
