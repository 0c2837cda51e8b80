#pragma once

#include "storage/MessagePo.h"
#include "storage/SessionPo.h"

#include <QByteArray>
#include <QList>
#include <stdexcept>

namespace fenx {

// A backup file that cannot be read or is not a backup; the text says where it went wrong.
class BackupFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A checked backup: the rows as they stand in the file, in file order.
struct BackupContent {
    QList<SessionPo> sessions;
    QList<MessagePo> messages;
};

// Checks the whole text: one JSON object holding exactly "sessions" and "messages", both lists of
// objects with exactly the row keys, each key once, with values of the row's types ("id" of a message
// and the columns that have a default may be null). Throws BackupFileError otherwise.
BackupContent parseBackupJson(const QByteArray& json);

} // namespace fenx
