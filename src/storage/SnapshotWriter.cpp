#include "storage/SnapshotWriter.h"

#include "platform/PrivateFile.h"
#include "storage/SnapshotFiles.h"
#include "storage/SnapshotRetention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace fenx {

namespace {

// Pages copied per backup step (4 KiB each): a stop request is heard within a few milliseconds.
constexpr int kPagesPerStep = 64;
constexpr int kBusyTimeoutMs = 3000;
constexpr int kBusyPauseMs = 5;
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// A connection closed when it goes.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close_v2(handle); }
    QString error() const
    {
        return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
    }
};

bool open(Connection& connection, const QString& path, int flags, QString& reason)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &connection.handle, flags, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(connection.handle, kBusyTimeoutMs);
        return true;
    }
    reason = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + connection.error();
    return false;
}

bool exec(Connection& connection, const char* sql, QString& reason)
{
    if (sqlite3_exec(connection.handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    reason = QString::fromLatin1(sql) + QStringLiteral(" failed: ") + connection.error();
    return false;
}

// The folder holds copies of the whole history: its owner's alone.
bool preparePrivateFolder(const QString& folder, QString& reason)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder, kOwnerFolder)) {
        reason = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    if ((QFile::permissions(folder) & kOthers) && !QFile::setPermissions(folder, kOwnerFolder)) {
        reason = QStringLiteral("cannot restrict ") + folder + QStringLiteral(" to its owner");
        return false;
    }
    return true;
}

SnapshotResult::Status copyPages(const QString& source, const QString& target,
                                 const std::function<bool(double)>& step, QString& reason)
{
    Connection from;
    Connection to;
    if (!open(from, source, SQLITE_OPEN_READWRITE, reason) ||
        !open(to, target, SQLITE_OPEN_READWRITE, reason))
        return SnapshotResult::Status::failed;
    // The copy is synced and checked as a whole before it counts; a journal of its own would only be
    // one more file to leave behind.
    if (!exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", reason))
        return SnapshotResult::Status::failed;
    // One read transaction over every step: the copy is of one state of the file (a write by another
    // connection in between would otherwise start the copy over), and in WAL mode it holds up no writer.
    if (!exec(from, "BEGIN; SELECT count(*) FROM sqlite_master;", reason))
        return SnapshotResult::Status::failed;
    sqlite3_backup* backup = sqlite3_backup_init(to.handle, "main", from.handle, "main");
    if (!backup) {
        reason = QStringLiteral("cannot start the copy: ") + to.error();
        return SnapshotResult::Status::failed;
    }
    SnapshotResult::Status status = SnapshotResult::Status::done;
    for (;;) {
        const int rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            reason = QStringLiteral("the copy failed: ") + QString::fromUtf8(sqlite3_errstr(rc));
            status = SnapshotResult::Status::failed;
            break;
        }
        if (rc != SQLITE_OK)
            sqlite3_sleep(kBusyPauseMs);
        const int total = sqlite3_backup_pagecount(backup);
        const double share = total > 0 ? 1.0 - double(sqlite3_backup_remaining(backup)) / total : 0.0;
        if (step && !step(share * 0.9)) {
            status = SnapshotResult::Status::stopped;
            break;
        }
    }
    if (const int rc = sqlite3_backup_finish(backup);
        status == SnapshotResult::Status::done && rc != SQLITE_OK) {
        reason = QStringLiteral("the copy failed: ") + QString::fromUtf8(sqlite3_errstr(rc));
        status = SnapshotResult::Status::failed;
    }
    // The copy is opened read-only to be checked: as a rollback-journal file it needs no side files.
    if (status == SnapshotResult::Status::done && !exec(to, "PRAGMA journal_mode = DELETE;", reason))
        status = SnapshotResult::Status::failed;
    return status;
}

// SQLite reads the copy from the disk anew and finds it whole.
bool checkCopy(const QString& path, QString& reason)
{
    Connection copy;
    if (!open(copy, path, SQLITE_OPEN_READONLY, reason))
        return false;
    sqlite3_stmt* statement = nullptr;
    QString verdict;
    if (sqlite3_prepare_v2(copy.handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (verdict == QLatin1String("ok"))
        return true;
    reason =
        QStringLiteral("the copy is not whole: ") + (verdict.isEmpty() ? copy.error() : verdict.left(200));
    return false;
}

} // namespace

SnapshotResult takeSnapshot(const QString& databasePath, qint64 atMs, const std::function<bool(double)>& step)
{
    const SnapshotFiles files(databasePath);
    const QString target = files.pathFor(atMs);
    SnapshotResult result;
    if (!QFileInfo(databasePath).isFile()) {
        result.reason = QStringLiteral("no database at ") + databasePath;
        return result;
    }
    if (!preparePrivateFolder(files.folder(), result.reason))
        return result;
    if (QFileInfo::exists(target)) {
        result.reason = QStringLiteral("a snapshot of that second exists: ") + target;
        return result;
    }
    // Created for its owner only; removed when it goes unless it took the snapshot's name.
    QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        result.reason = QStringLiteral("cannot create ") + temporary.fileTemplate() + QStringLiteral(": ") +
                        temporary.errorString();
        return result;
    }
    result.status = copyPages(databasePath, temporary.fileName(), step, result.reason);
    if (result.status != SnapshotResult::Status::done)
        return result;
    result.status = SnapshotResult::Status::failed;
    if (!checkCopy(temporary.fileName(), result.reason))
        return result;
    QFile written(temporary.fileName());
    if (!written.open(QIODevice::ReadWrite) || !syncToDisk(written)) {
        result.reason = QStringLiteral("cannot sync ") + written.fileName() + QStringLiteral(": ") +
                        written.errorString();
        return result;
    }
    written.close();
    // Never over another file of that name.
    if (!temporary.rename(target)) {
        result.reason =
            QStringLiteral("cannot put ") + target + QStringLiteral(" in place: ") + temporary.errorString();
        return result;
    }
    temporary.setAutoRemove(false);
    result.status = SnapshotResult::Status::done;
    result.path = target;
    pruneSnapshots(files);
    if (step)
        step(1);
    return result;
}

} // namespace fenx
