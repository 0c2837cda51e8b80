/*
 * Opens a database file and brings its schema to the wanted version before the caller gets the
 * connection. The folder is checked first, then whether the file can be read, and then the stored
 * version selects create, upgrade or neither.
 */
#include "storage/DbOpenHelper.h"

#include <QDir>
#include <QFileInfo>

namespace fenx {

namespace {

void prepareFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw DbError("cannot create the database folder " + folder.toStdString());
    if (!QFileInfo(folder).isWritable())
        throw DbError("the database folder " + folder.toStdString() + " is not writable");
}

// SQLite reads a file only at its first statement; reading the schema finds a damaged or foreign file now.
void checkReadable(Database& db)
{
    Query schema = db.query("SELECT count(*) FROM sqlite_master");
    schema.run();
}

} // namespace

std::unique_ptr<Database> DbOpenHelper::openDb(const QString& path, const DbOpenOptions& options)
{
    prepareFolder(path);
    std::unique_ptr<Database> db = Database::open(path);
    checkReadable(*db);
    const int current = db->userVersion();
    if (current < options.version) {
        // Called before the transaction begins, so the file holds no change of this upgrade yet. A
        // fresh file (version 0) skips it.
        if (current > 0 && options.beforeUpgrade)
            options.beforeUpgrade(path, current);
        Database::Transaction transaction(*db);
        if (current == 0) {
            if (options.onCreate)
                options.onCreate(*db, options.version);
        } else if (options.onUpgrade) {
            options.onUpgrade(*db, current, options.version);
        }
        // Part of the same transaction: with 2 stored and 4 wanted, a throw from onUpgrade leaves
        // 2 in place, and the next open tries again.
        db->setUserVersion(options.version);
        transaction.commit();
    }
    if (options.onOpen)
        options.onOpen(*db);
    return db;
}

} // namespace fenx
