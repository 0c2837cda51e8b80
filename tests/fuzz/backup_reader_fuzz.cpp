// Feeds arbitrary bytes to the backup reader. A refused text may only ever raise BackupFileError; an
// accepted one must read back as the same rows from the file the backup writer makes of them.
#include "storage/BackupFile.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    BackupContent content;
    try {
        content = parseBackupJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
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
    if (!(again.sessions == content.sessions && again.messages == content.messages))
        std::abort();
    return 0;
}
