/*
 * Works on real files in a temporary directory to check that writeNewPrivateFile creates a missing
 * parent folder, writes the whole content with owner-only access and refuses a path that is taken.
 * Both tests list hidden files as well, so a temporary file left beside the result would fail
 * them.
 */
#include "platform/PrivateFile.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(NewPrivateFile, IsTheOwnersAloneWholeAndLeavesNothingBeside)
{
    // Must stay a named local: it has to outlive the write for the mode check below to hold under
    // this umask.
    const test::TypicalUmask umask;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder/secret.key"));
    QString problem;
    ASSERT_TRUE(writeNewPrivateFile(path, "0123456789", &problem)) << problem.toStdString();
    EXPECT_EQ(contentOf(path), "0123456789");
    EXPECT_EQ(test::fileMode(path), 0600);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("folder"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("secret.key")});
}

TEST(NewPrivateFile, NeverReplacesAFileAlreadyThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.key"));
    ASSERT_TRUE(writeNewPrivateFile(path, "first"));
    QString problem;
    EXPECT_FALSE(writeNewPrivateFile(path, "second", &problem));
    // A refusal has to explain itself through the out parameter, not only return false.
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(contentOf(path), "first");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("secret.key")});
}

} // namespace
