#pragma once

#include "platform/Clock.h"
#include "storage/BackupReader.h"
#include "storage/MessagePo.h"
#include "storage/SessionPo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace fenx {

class Database;

// The backup file of the saved conversations: its content, writing it and reading it back.
// The current conversation (the newest session) is never part of a backup.

inline const QString kBackupFolderName = QStringLiteral("芬铎备份");
inline const QString kBackupFilePrefix = QStringLiteral("芬铎备份");
inline const QString kBackupFileSuffix = QStringLiteral(".fdbk");

// The exact file content: compact UTF-8 JSON {"sessions": [...], "messages": [...]}. The sessions are all
// but the first (current) one, oldest first; the messages are those of every other session, in the
// order given.
QByteArray buildBackupJson(const QList<SessionPo>& sessionsNewestFirst,
                           const QList<MessagePo>& allMessagesOldestFirst);

struct BackupResult {
    enum class Status {
        nothingToBackUp, // only the current conversation exists; no file was written
        written,         // path holds the complete file
        failed,          // reason says why; no file was left behind
        stopped,         // the progress asked to stop; no file was left behind
    };
    Status status = Status::failed;
    QString path;
    QString reason;
};

// Hears, after each message row written, the share of the rows written so far (0 to 1). Answering false
// stops the backup.
using BackupProgress = std::function<bool(double share)>;

// Writes every saved session with its messages to
// <directory>/芬铎备份/芬铎备份<now ms>.fdbk, creating the folder when missing. The rows are read from one
// snapshot of the database in a single pass and written as they come, so the whole history is never held
// in memory. Success is reported only once the file is completely on disk; a database or file failure
// comes back as `failed`.
BackupResult writeBackup(Database& db, const Clock& clock, const QString& directory,
                         const BackupProgress& progress = {});

// Hears, after each row read, the share of the backup's text read so far (0 to 1). Answering false stops
// the import: it then throws BackupImportStopped and the database is as before.
using ImportProgress = std::function<bool(double share)>;

class BackupImportStopped : public std::runtime_error {
public:
    BackupImportStopped()
        : std::runtime_error("the import was stopped")
    {}
};

// Imports the saved sessions of a backup above the existing ones and moves the current conversation
// above them; returns the current conversation's new id. All or nothing: the rows are written in one
// transaction while the text is checked, and a fault anywhere rolls it back. Throws BackupFileError for
// an unreadable file or a text that is not a backup or is over the limits, DbError when the database
// fails; the database is then as before.
// The imported rows and the moved conversation are stamped with the clock's time.
qint64 importBackupJson(Database& db, const Clock& clock, const QByteArray& json,
                        const BackupLimits& limits = {}, const ImportProgress& progress = {});
qint64 importBackupFile(Database& db, const Clock& clock, const QString& filePath,
                        const BackupLimits& limits = {}, const ImportProgress& progress = {});

} // namespace fenx
