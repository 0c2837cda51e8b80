/*
 * Checks that a snapshot's file name and the time it was taken can each be worked out from the
 * other, and that listing the folder goes by those names. All files lie in a temporary home
 * folder; the test makes the snapshot folder itself before it writes there.
 */
#include "storage/SnapshotFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx {
namespace {

void touch(const QString& path)
{
    // A failed assertion returns from this helper only: the failure is recorded, but the calling
    // test runs on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(SnapshotFiles, NamesRoundTripAndOnlyWellNamedFilesAreListedNewestFirst)
{
    QTemporaryDir home;
    const SnapshotFiles files(QDir(home.path()).filePath(QStringLiteral("fenx.db")));
    EXPECT_EQ(files.folder(), QDir(home.path()).filePath(QStringLiteral("snapshots")));
    // 2027-01-03 12:00:00 UTC and a day earlier.
    const qint64 newer = 1798977600000;
    const qint64 older = newer - 24LL * 3600 * 1000;
    EXPECT_TRUE(
        files.pathFor(newer).endsWith(QStringLiteral("/snapshots/fenx-snapshot-20270103-120000Z.db")));
    EXPECT_EQ(files.takenAt(QStringLiteral("fenx-snapshot-20270103-120000Z.db")), newer);

    ASSERT_TRUE(QDir().mkpath(files.folder()));
    touch(files.pathFor(older));
    touch(files.pathFor(newer));
    // Each name breaks the pattern in one place: a suffix after .db, a malformed time, another
    // prefix, and digits of the right count that give month 13 and day 99.
    for (const char* other : {"fenx-snapshot-20270103-120000Z.db.part", "fenx-snapshot-2027-bad-Z.db",
                              "other-snapshot-20270103-120000Z.db", "fenx-snapshot-20271399-120000Z.db"})
        touch(QDir(files.folder()).filePath(QString::fromLatin1(other)));

    const QList<SnapshotFile> listed = files.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].takenAtMs, newer);
    EXPECT_EQ(listed[1].takenAtMs, older);
    EXPECT_EQ(listed[0].size, 1);
}

} // namespace
} // namespace fenx
