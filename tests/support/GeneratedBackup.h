#pragma once

#include "storage/BackupFile.h"

#include <QFile>
#include <QString>

namespace fenx::test {

// Writes to path a backup of that many saved sessions ("备份会话 1" oldest) of messagesPerSession
// messages each; the text of the file's last message ends with lastWords. True when written.
inline bool writeGeneratedBackup(const QString& path, int sessionCount, int messagesPerSession,
                                 const QString& lastWords = {})
{
    QList<SessionPo> newestFirst{SessionPo{sessionCount + 1, QStringLiteral("备份时的当前会话"), {}, 0}};
    for (int s = sessionCount; s >= 1; --s)
        newestFirst.append(SessionPo{s, QStringLiteral("备份会话 %1").arg(s), QString(), 100 + s});
    QList<MessagePo> rows;
    for (int i = 0; i < sessionCount * messagesPerSession; ++i) {
        MessagePo row;
        row.id = i + 1;
        row.sessionId = i / messagesPerSession + 1;
        row.type = i % 2;
        row.content = QStringLiteral("第 %1 条：平衡二叉树的插入与删除，时间复杂度 O(log n)。").arg(i);
        row.generateId = QStringLiteral("b-%1").arg(i);
        rows.append(row);
    }
    if (!rows.isEmpty())
        rows.last().content += lastWords;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(buildBackupJson(newestFirst, rows)) > 0 &&
           file.flush();
}

} // namespace fenx::test
