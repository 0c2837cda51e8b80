#pragma once

#include "storage/LocalDb.h"
#include "storage/Message.h"
#include "storage/MessagePo.h"
#include "storage/SessionPo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx::test {

// Writes a closed chat database to path holding one session titled title with one question, as a
// snapshot or an earlier run leaves it. Built in a folder of its own, so nothing else lands beside path.
inline void writeChatDb(const QString& path, const QString& title)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString built = scratch.filePath(QStringLiteral("chat.db"));
    {
        LocalDb db;
        db.openDb(built);
        db.sessionDao().insert(SessionPo::newRow(title, QString(), 1000, 1));
        Message question;
        question.content = title + QStringLiteral("？");
        question.type = kMessageTypeAsk;
        question.generateId = QStringLiteral("q-") + title;
        db.messageDao().insert(MessagePo::newRow(question, 1, 1000));
        db.closeDb();
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::copy(built, path));
}

// Overwrites the first bytes of the file at path, as a crash or a failing disk does to a header.
inline void damageFile(const QString& path, qint64 at = 0, int bytes = 100)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(QByteArray(bytes, '\x5a')), bytes);
}

} // namespace fenx::test
