/*
 * Checks snapshot files and copies one back to the database's path. newestGoodSnapshot walks the
 * listing and runs isGoodSnapshot on each file until one passes; restoreSnapshot only copies bytes
 * and does not check them, so its caller has to choose a snapshot that has passed. Failures come
 * back as false, with the reason in problem.
 */
#include "storage/SnapshotRestore.h"

#include "platform/PrivateFile.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <sqlite3.h>

namespace fenx {

namespace {

constexpr qint64 kCopyPieceBytes = 1 << 20;

// Always returns false, so a caller can report and leave in one statement; problem may be null, as
// when newestGoodSnapshot checks.
bool fail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

// Owns a read-only connection.
struct ReadOnlyConnection {
    sqlite3* handle = nullptr;
    // A failed open usually still yields a handle that has to be closed; closing a null one does
    // nothing.
    ~ReadOnlyConnection() { sqlite3_close_v2(handle); }
};

QString lastError(sqlite3* handle)
{
    return QString::fromUtf8(handle ? sqlite3_errmsg(handle) : "out of memory");
}

// The first column of each row of sql, as text; none when the statement fails.
std::optional<QStringList> column(sqlite3* handle, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    QStringList values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    // Runs before the result is judged, so the statement is released after an error too.
    sqlite3_finalize(statement);
    // Any other code means the rows broke off early; those read so far are dropped rather than
    // passed off as the full answer.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return values;
}

} // namespace

bool isGoodSnapshot(const QString& path, QString* problem)
{
    if (!QFile::exists(path))
        return fail(problem, QStringLiteral("no file ") + path);
    // Immutable: a snapshot is never written again, so no lock and no shared-memory file is needed (a file
    // in WAL mode would otherwise make one beside it), and only the file itself is read, as it is copied.
    const QString uri =
        QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    ReadOnlyConnection db;
    if (sqlite3_open_v2(uri.toUtf8().constData(), &db.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        return fail(problem,
                    QStringLiteral("cannot open ") + path + QStringLiteral(": ") + lastError(db.handle));
    const std::optional<QStringList> check = column(db.handle, "PRAGMA integrity_check");
    if (!check)
        return fail(problem,
                    QStringLiteral("cannot check ") + path + QStringLiteral(": ") + lastError(db.handle));
    // A sound file gives the single row "ok"; otherwise the rows describe the problems, and the
    // first of them is reported.
    if (*check != QStringList{QStringLiteral("ok")})
        return fail(problem, path + QStringLiteral(" is damaged: ") + check->value(0));
    const std::optional<QStringList> tables =
        column(db.handle, "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                          "('chat_session', 'chat_message')");
    // Table names are unique in a schema, so two rows mean that both tables are there.
    if (!tables || tables->size() != 2)
        return fail(problem, path + QStringLiteral(" holds no chat tables"));
    return true;
}

std::optional<SnapshotFile> newestGoodSnapshot(const SnapshotFiles& files)
{
    for (const SnapshotFile& file : files.list()) {
        if (isGoodSnapshot(file.path))
            return file;
    }
    return std::nullopt;
}

bool restoreSnapshot(const QString& snapshotPath, const QString& databasePath, QString* problem)
{
    QFile snapshot(snapshotPath);
    if (!snapshot.open(QIODevice::ReadOnly))
        return fail(problem, QStringLiteral("cannot read ") + snapshotPath + QStringLiteral(": ") +
                                 snapshot.errorString());
    NewPrivateFile copy(databasePath);
    if (!copy.open(problem))
        return false;
    // Copying in pieces bounds the memory used: a file of 2.5 MiB takes reads of 1, 1 and 0.5 MiB.
    while (!snapshot.atEnd()) {
        const QByteArray piece = snapshot.read(kCopyPieceBytes);
        // The end was ruled out just above, so an empty piece is a read error; without this return
        // the loop could spin forever.
        if (piece.isEmpty())
            return fail(problem, QStringLiteral("cannot read ") + snapshotPath + QStringLiteral(": ") +
                                     snapshot.errorString());
        if (!copy.write(piece, problem))
            return false;
    }
    return copy.commit(problem);
}

} // namespace fenx
