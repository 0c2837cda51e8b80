/*
 * Exercises the way back from a snapshot to a database: judging whether a file is sound, choosing
 * the newest sound one, and copying it to the database's path. The tests write real chat databases
 * into temporary folders, then damage, remove or block some of them. A refusal has to come with a
 * problem text and leave the files beside the database as they were.
 */
#include "storage/SnapshotRestore.h"

#include "storage/LocalDb.h"
#include "support/ChatDbFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace fenx {
namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty file, so
// callers that must tell these apart need a second check.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SnapshotRestore, OnlySoundChatDatabasesPassTheCheck)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        bool good;
    };
    const std::vector<Case> cases = {
        {"a chat database", [](const QString& path) { test::writeChatDb(path, QStringLiteral("a")); }, true},
        {"its header overwritten",
         [](const QString& path) {
             test::writeChatDb(path, QStringLiteral("a"));
             test::damageFile(path);
         },
         false},
        // The header is sound, a table's page is not: only the integrity check finds it.
        {"a page overwritten",
         [](const QString& path) {
             test::writeChatDb(path, QStringLiteral("a"));
             // With pages of 4096 bytes, 3 * 4096 = 12288 is where the fourth page starts, well
             // clear of the header at the start of the first.
             test::damageFile(path, 3 * 4096, 4096);
         },
         false},
        {"a database of other tables",
         [](const QString& path) {
             LocalDb db;
             db.openDb(path);
             // What remains is still a valid SQLite file, so this case fails only if the check
             // also looks at which tables are there.
             db.database().exec("DROP TABLE chat_message");
             db.closeDb();
         },
         false},
        {"an empty file",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false},
        {"no file", [](const QString&) {}, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps an earlier case's file from lying at the path; "no
        // file" depends on that.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fenx-snapshot-20270103-120000Z.db"));
        c.make(path);
        QString problem;
        EXPECT_EQ(isGoodSnapshot(path, &problem), c.good) << c.name;
        // The problem text is filled in exactly when the check fails, so a sound file must leave
        // it empty.
        EXPECT_EQ(problem.isEmpty(), c.good) << c.name << ": " << problem.toStdString();
    }
}

TEST(SnapshotRestore, NewestSoundSnapshotIsChosenAndBadOnesAreLeftAlone)
{
    QTemporaryDir home;
    const SnapshotFiles files(QDir(home.path()).filePath(QStringLiteral("fenx.db")));
    // Nothing has been written yet, so even the snapshot folder is missing; that counts as having
    // no snapshot, not as an error.
    EXPECT_EQ(newestGoodSnapshot(files), std::nullopt);

    const qint64 day = 24LL * 3600 * 1000;
    const qint64 newest = 1798977600000;
    test::writeChatDb(files.pathFor(newest - 2 * day), QStringLiteral("oldest"));
    test::writeChatDb(files.pathFor(newest - day), QStringLiteral("middle"));
    test::writeChatDb(files.pathFor(newest), QStringLiteral("newest"));
    // Damaging the newest forces the search past it. The middle one, a day older, is then
    // expected, which also shows that the search stops at the first sound file and does not go on
    // to the oldest.
    test::damageFile(files.pathFor(newest));

    const std::optional<SnapshotFile> chosen = newestGoodSnapshot(files);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->takenAtMs, newest - day);
    EXPECT_EQ(chosen->path, files.pathFor(newest - day));
    EXPECT_TRUE(QFile::exists(files.pathFor(newest)));
}

// A home folder with one snapshot and no database.
struct SnapshotHome {
    // The order of these members matters: dbPath is built from home and snapshot from dbPath, and
    // members are initialized in the order they are declared.
    QTemporaryDir home;
    QString dbPath = QDir(home.path()).filePath(QStringLiteral("fenx.db"));
    QString snapshot = SnapshotFiles(dbPath).pathFor(1798977600000);

    SnapshotHome() { test::writeChatDb(snapshot, QStringLiteral("kept")); }
    // The files beside the database other than the snapshot folder.
    QStringList besideDatabase() const
    {
        // Folders are left out by the filter, so the snapshot folder does not show; hidden files
        // are included so that a leftover with a dot name would.
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST(SnapshotCopy, SnapshotIsCopiedWholeIntoPlaceAndStays)
{
    const SnapshotHome f;
    QString problem;
    ASSERT_TRUE(restoreSnapshot(f.snapshot, f.dbPath, &problem)) << problem.toStdString();
    EXPECT_EQ(contentOf(f.dbPath), contentOf(f.snapshot));
    // Two unreadable files would also compare equal above, as both read as empty; this rules that
    // out.
    EXPECT_FALSE(contentOf(f.snapshot).isEmpty());
    // Looked at before the database is opened below, because an open SQLite connection can put
    // files of its own beside it.
    EXPECT_EQ(f.besideDatabase(), QStringList{QStringLiteral("fenx.db")});

    LocalDb db;
    db.openDb(f.dbPath);
    const QList<SessionPo> sessions = db.sessionDao().queryAll();
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions.first().title, QStringLiteral("kept"));
}

TEST(SnapshotCopy, FailedCopyLeavesNothingInPlace)
{
    struct Case {
        const char* name;
        // Takes the home by reference because a case may change its paths as well as its files.
        std::function<void(SnapshotHome& f)> spoil;
        QStringList leftBeside;
    };
    const std::vector<Case> cases = {
        // A file there is never replaced.
        {"the path is taken",
         [](SnapshotHome& f) {
             QFile other(f.dbPath);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("other");
         },
         {QStringLiteral("fenx.db")}},
        {"the snapshot has gone", [](SnapshotHome& f) { ASSERT_TRUE(QFile::remove(f.snapshot)); }, {}},
        // A file where the database's folder would be.
        {"the folder cannot be made",
         [](SnapshotHome& f) {
             QFile blocker(QDir(f.home.path()).filePath(QStringLiteral("blocked")));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             // The parent of this path is now a plain file, so no folder can be made there. The
             // listing still reads the home folder and therefore finds just the blocker.
             f.dbPath = QDir(f.home.path()).filePath(QStringLiteral("blocked/fenx.db"));
         },
         {QStringLiteral("blocked")}},
    };
    for (const Case& c : cases) {
        SnapshotHome f;
        c.spoil(f);
        // Read after the case is set up: "other" where the path is taken, empty in the other two
        // cases. An empty result cannot show that no file was created, which is why the folder is
        // listed as well.
        const QByteArray before = contentOf(f.dbPath);
        QString problem;
        EXPECT_FALSE(restoreSnapshot(f.snapshot, f.dbPath, &problem)) << c.name;
        EXPECT_FALSE(problem.isEmpty()) << c.name;
        EXPECT_EQ(contentOf(f.dbPath), before) << c.name;
        EXPECT_EQ(f.besideDatabase(), c.leftBeside) << c.name;
    }
}

} // namespace
} // namespace fenx
