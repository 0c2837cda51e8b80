#pragma once

#include "storage/MessagePo.h"
#include "storage/SessionPo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string_view>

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
// objects with exactly the keys of SessionColumns and MessageColumns, each key once, with values of the
// columns' kinds ("id" of a session must be a number: its messages name it by it). No two sessions
// share an id. The text stays within the limits.
//
// The rows are read in one pass that checks the text as it goes, and handed on as soon as each is
// checked; their texts are decoded once, to UTF-8 in the reader's own buffer, and become a QString only
// when asked for.
class BackupReader {
public:
    // A text value decoded to UTF-8; it lives as long as the reader. A null value reads as "".
    using Text = std::string_view;
    // The row values as they stand in the file; nulls already read as the row defaults. The members
    // are named as in the stored rows, so that MessageColumns and SessionColumns serve these too.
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
        Text realContent;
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

    // The parser reads up to kPadding bytes past the end of the text. When that many bytes after
    // json's last one may be read (padding says how many, such as the rest of a mapped file's last
    // page), the text is read in place; otherwise it is copied once into a padded buffer.
    static constexpr qsizetype kPadding = 64;
    explicit BackupReader(const QByteArray& json, const BackupLimits& limits = {}, qsizetype padding = 0);
    ~BackupReader();
    BackupReader(const BackupReader&) = delete;
    BackupReader& operator=(const BackupReader&) = delete;

    // Reads the whole text, once. Throws BackupFileError at the first fault, which the text names; the
    // rows before it have then been handed on.
    void read(Rows& rows);
    // While read runs (from a row's handler): the share of the text read so far, from 0 to 1.
    double share() const;

    QString text(Text text) const;
    SessionPo sessionRow(const Session& session) const;
    MessagePo messageRow(const Message& message) const;

private:
    struct Parser;

    QByteArray m_json;
    BackupLimits m_limits;
    qsizetype m_padding;
    std::unique_ptr<Parser> m_parser; // holds the decoded texts
};

// A checked backup: the rows as they stand in the file, in file order.
struct BackupContent {
    QList<SessionPo> sessions;
    QList<MessagePo> messages;
};

// Reads the whole text. Throws BackupFileError when it is not a backup.
BackupContent parseBackupJson(const QByteArray& json, const BackupLimits& limits = {});

} // namespace fenx
