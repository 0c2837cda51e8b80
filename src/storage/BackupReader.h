#pragma once

#include "storage/MessagePo.h"
#include "storage/SessionPo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

namespace fenx {

// A backup file that cannot be read or is not a backup; the text says where it went wrong.
class BackupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds on one backup, far above any real history: past them a file is refused before it can fill the
// memory or the disk.
struct BackupLimits {
    qint64 fileBytes = qint64(512) << 20;
    qsizetype textBytes = qsizetype(16) << 20; // one text value, as written in the file
    qsizetype sessions = 100'000;
    qsizetype messages = 1'000'000;

    // Throws BackupFileError when a file of that size is over the bound.
    void checkFileSize(qint64 bytes) const;
};

// Reads the text of a backup: one JSON object holding exactly "sessions" and "messages", both lists of
// objects with exactly the row keys, each key once, with values of the row's types ("id" of a message
// and the columns that have a default may be null). No two sessions share an id, since the messages
// name their session by it. The text stays within the limits.
//
// The rows are read in place, in one pass that checks the text as it goes: their texts stay in the
// file's bytes (shared, not copied) and become a QString only when asked for, so a large history costs
// little more than reading its bytes once.
class BackupReader {
public:
    // A text value: the bytes between its quotes, escapes undecoded. A null value reads as "".
    struct Text {
        qsizetype begin = 0;
        qsizetype size = 0;
    };
    // The row values as they stand in the file; nulls already read as the row defaults.
    struct Session {
        qint64 id = -1;
        Text title;
        Text description;
        qint64 createAt = 0;
    };
    struct Message {
        qint64 id = -1;
        qint64 sessionId = 0;
        qint64 createAt = 0;
        Text content;
        int type = 0;
        int cost = 0;
        int multiple = 1;
        int subType = 0;
        Text realContext;
        Text extraJson;
        Text generateId;
    };

    // Receives each row as soon as it is checked, in file order.
    class Rows {
    public:
        virtual void session(const Session& row) = 0;
        // The list of sessions has ended.
        virtual void sessionsEnd() {}
        virtual void message(const Message& row) = 0;

    protected:
        ~Rows() = default;
    };

    explicit BackupReader(const QByteArray& json, const BackupLimits& limits = {});

    // Reads the whole text. Throws BackupFileError at the first fault, which the text names; the rows
    // before it have then been handed on.
    void read(Rows& rows) const;

    // Decodes a text into out, reusing out's storage: one string serves a whole import.
    void readText(const Text& text, QString& out) const;
    QString text(const Text& text) const;

    SessionPo sessionRow(const Session& session) const;
    MessagePo messageRow(const Message& message) const;

private:
    QByteArray m_json;
    BackupLimits m_limits;
};

// A checked backup: the rows as they stand in the file, in file order.
struct BackupContent {
    QList<SessionPo> sessions;
    QList<MessagePo> messages;
};

// Reads the whole text. Throws BackupFileError when it is not a backup.
BackupContent parseBackupJson(const QByteArray& json, const BackupLimits& limits = {});

} // namespace fenx
