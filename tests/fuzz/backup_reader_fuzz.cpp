// Feeds arbitrary bytes to the backup reader. A refused text may only ever raise BackupFileError; an
// accepted one must read back as the same rows from the file the backup writer makes of them.
#include "FuzzCheck.h"
#include "storage/BackupFile.h"

#include <QSet>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    BackupContent content;
    try {
        // Not copied, as a mapped backup file is read: a read past the last byte meets the sanitizer
        // instead of a terminating zero.
        content =
            parseBackupJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const BackupFileError&) {
        return 0;
    }

    // The writer marks an unsaved session (id -1) by a null id, which no backup may hold.
    for (const SessionPo& session : content.sessions) {
        if (session.id == -1)
            return 0;
    }
    // The writer leaves out the newest session and its messages: give it one that owns none.
    QSet<qint64> owners;
    for (const MessagePo& message : content.messages)
        owners.insert(message.sessionId);
    qint64 current = 0;
    while (owners.contains(current))
        ++current;
    QList<SessionPo> newestFirst{SessionPo{current, {}, {}, 0}};
    for (qsizetype i = content.sessions.size() - 1; i >= 0; --i)
        newestFirst.append(content.sessions[i]);

    const BackupContent again = parseBackupJson(buildBackupJson(newestFirst, content.messages));
    fuzz::require(again.sessions == content.sessions && again.messages == content.messages,
                  "the written backup reads back differently");
    return 0;
}
