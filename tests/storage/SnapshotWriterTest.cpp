/*
 * Takes snapshots of live databases and checks what ends up in the snapshot folder, both through
 * the job that runs while events are processed and through a direct call with a progress callback.
 * The fixture's database is filled with enough rows for the copy to need many steps, so that a
 * test can write or stop in the middle. Results are read back over a separate connection and
 * compared with the source. The last test covers the snapshot that opening an older database takes
 * before the upgrade.
 */
#include "storage/SnapshotWriter.h"
#include "DbFixture.h"
#include "OldSchema.h"
#include "storage/SnapshotFiles.h"
#include "storage/SnapshotJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

// Keeps the event loop running while it waits. After 120 seconds it gives up and returns false, so
// the caller's assertion fails where the test would otherwise hang.
bool waitFinished(DatabaseJob& job)
{
    QElapsedTimer waited;
    waited.start();
    while (!job.isFinished() && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return job.isFinished();
}

class SnapshotWriterTest : public DbFixture {
protected:
    SnapshotFiles files() const { return SnapshotFiles(dbPath()); }

    QStringList leftInFolder() const
    {
        // Hidden and system files are listed too, so that a forgotten temporary is noticed. A
        // folder that does not exist gives an empty list as well.
        return QDir(files().folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // sessionCount sessions of messagesPerSession messages each, in one transaction.
    void fill(int sessionCount, int messagesPerSession)
    {
        // Without the shared transaction each insert would be a commit of its own, which is slow
        // for thousands of rows.
        Database::Transaction transaction(db());
        for (int s = 1; s <= sessionCount; ++s) {
            sessions().insert(
                SessionPo{s, QStringLiteral("会话 %1").arg(s), QStringLiteral("描述"), 1000 + s});
            for (int i = 0; i < messagesPerSession; ++i) {
                MessagePo row;
                row.sessionId = s;
                row.type = i % 2;
                // Session 2, message 3 gets 10000 + 2000 + 3 = 12003. The times stay distinct
                // across sessions as long as a session has no more than 1000 messages.
                row.createAt = 10'000 + qint64(s) * 1000 + i;
                row.content = QStringLiteral("第 %1 条消息，写得长一些，好让文件有许多页。").arg(i);
                row.generateId = QStringLiteral("g-%1-%2").arg(s).arg(i);
                messages().insert(row);
            }
        }
        transaction.commit();
    }

    MessagePo extraRow() const
    {
        MessagePo row;
        row.sessionId = 1;
        row.createAt = 1;
        row.content = QStringLiteral("快照进行中写入");
        // Cannot clash with the ids that fill() makes, which all begin with "g-".
        row.generateId = QStringLiteral("during");
        return row;
    }
};

// The rows of the snapshot file, read over a connection of the test's own.
struct Rows {
    QList<SessionPo> sessions;
    QList<MessagePo> messages;
};

Rows readRows(const QString& path)
{
    // Opened as a plain Database and not through LocalDb, which would upgrade an older file. The
    // connection closes on return, after the rows have been read.
    const std::unique_ptr<Database> db = Database::open(path);
    return Rows{SessionDao(*db).queryAll(), MessageDao(*db).queryAll()};
}

} // namespace

TEST_F(SnapshotWriterTest, TheJobLeavesOneCheckedPrivateCopyHoldingTheSameRows)
{
    fill(3, 4);
    // Constructing the job is enough to set it going. The test clock stands still meanwhile, so
    // the expected file name can be worked out from its time afterwards.
    SnapshotJob job(dbPath(), *context.clock);
    ASSERT_TRUE(waitFinished(job));

    const SnapshotResult& result = job.result();
    ASSERT_EQ(result.status, SnapshotResult::Status::done) << result.reason.toStdString();
    EXPECT_EQ(result.path, files().pathFor(context.clock->nowMs()));
    EXPECT_DOUBLE_EQ(job.progress(), 1.0);
    // Neither the temporary, a journal nor the search index beside the database comes along.
    EXPECT_EQ(leftInFolder(), QStringList{QFileInfo(result.path).fileName()});
    // Qt reports the current user's rights in a digit of their own: a folder open to its owner
    // alone can read as 0x7700, and the mask reduces that to 0x7000, the three owner flags
    // expected below.
    const QFile::Permissions unixBits(0x7077); // owner, group and others; not the user's mirror
    EXPECT_EQ(QFile::permissions(files().folder()) & unixBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFile::permissions(result.path) & unixBits, QFile::ReadOwner | QFile::WriteOwner);

    const Rows copy = readRows(result.path);
    const QList<SessionPo> sessionRows = sessions().queryAll();
    const QList<MessagePo> messageRows = messages().queryAll();
    // The sizes are asserted first because the loop indexes the copy by the length of the source.
    ASSERT_EQ(copy.sessions.size(), sessionRows.size());
    for (qsizetype i = 0; i < sessionRows.size(); ++i)
        EXPECT_EQ(copy.sessions[i].toJson(), sessionRows[i].toJson());
    ASSERT_EQ(copy.messages.size(), messageRows.size());
    for (qsizetype i = 0; i < messageRows.size(); ++i)
        EXPECT_EQ(copy.messages[i].toJson(), messageRows[i].toJson());
}

TEST_F(SnapshotWriterTest, AWriteOnTheWindowsConnectionMidwayIsNotHeldUpAndStaysOutOfTheCopy)
{
    fill(200, 100); // 20,000 messages, many steps of the copy
    std::optional<double> writtenAt;
    // The callback gets the share copied so far and returns whether to go on. It writes on its
    // first call only, and writtenAt is set after the insert has returned, so a value there means
    // that the write went through.
    const SnapshotResult result = takeSnapshot(dbPath(), context.clock->nowMs(), [&](double share) {
        if (!writtenAt) {
            // Throws DbError (busy) should the copy hold the file; the test then fails on it.
            MessagePo row = extraRow();
            messages().insert(row);
            writtenAt = share;
        }
        return true;
    });
    ASSERT_EQ(result.status, SnapshotResult::Status::done) << result.reason.toStdString();
    ASSERT_TRUE(writtenAt);
    EXPECT_LT(*writtenAt, 0.5); // while most of the copy was still to come
    // The 200 * 100 rows from fill() and the one written midway: the source has it, the copy must
    // not.
    EXPECT_EQ(messages().queryAll().size(), 20'001);
    // The copy is of the file as it was when the snapshot began.
    EXPECT_EQ(readRows(result.path).messages.size(), 20'000);
}

TEST_F(SnapshotWriterTest, AStoppedOrFailedSnapshotLeavesNothing)
{
    fill(100, 100); // many steps of the copy
    const qint64 at = context.clock->nowMs();
    struct Case {
        const char* name;
        std::function<QString()> source; // sets the case up; the database to copy
        // Counts the callbacks that answer yes: with 0 the first call already asks to stop, with 1
        // the first goes on and the second stops.
        int stepsAllowed;                // the step that asks to stop, -1 for never
        SnapshotResult::Status status;
        QStringList left; // in the folder afterwards
    };
    const QString taken = QFileInfo(files().pathFor(at)).fileName();
    const Case cases[] = {
        {"stopped at once", [&] { return dbPath(); }, 0, SnapshotResult::Status::stopped, {}},
        {"stopped midway", [&] { return dbPath(); }, 1, SnapshotResult::Status::stopped, {}},
        {"no database",
         [&] { return dir.filePath(QStringLiteral("missing.db")); },
         -1,
         SnapshotResult::Status::failed,
         {}},
        {"not a database",
         [&] {
             // Long enough to hold a database header, but its bytes are not the ones a SQLite file
             // starts with.
             const QString path = dir.filePath(QStringLiteral("garbage.db"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(8192, 'x'));
             return path;
         },
         -1,
         SnapshotResult::Status::failed,
         {}},
        {"a file of that name exists",
         [&] {
             // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has
             // to return the path.
             EXPECT_TRUE(QDir().mkpath(files().folder()));
             QFile file(files().pathFor(at));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("earlier");
             return dbPath();
         },
         -1,
         SnapshotResult::Status::failed,
         {taken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before source(), which in the last case puts a file into this very folder.
        QDir(files().folder()).removeRecursively();
        const QString source = c.source();
        // A snapshot of another database lands beside that one; the folder of fenx.db is the one read.
        const QString folder = SnapshotFiles(source).folder();
        int steps = 0;
        const SnapshotResult result =
            takeSnapshot(source, at, [&](double) { return c.stepsAllowed < 0 || steps++ < c.stepsAllowed; });
        EXPECT_EQ(result.status, c.status) << result.reason.toStdString();
        // The path stays empty even where a file of that name exists, so a caller cannot take the
        // earlier file for the result.
        EXPECT_TRUE(result.path.isEmpty());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), c.left);
        if (!c.left.isEmpty()) {
            // The name being there is not enough: the earlier file must also have kept its
            // content.
            QFile kept(files().pathFor(at));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
        }
    }
}

TEST_F(SnapshotWriterTest, AnOlderFileIsCopiedBeforeItIsUpgraded)
{
    services.database.closeDb();
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make; // leaves the file closed
        // The schema version the snapshot must have, which is the one the file had before it was
        // opened.
        int snapshotVersion;                           // 0: no snapshot
    };
    const Case cases[] = {
        {"a fresh install", [](const QString&) {}, 0},
        {"version 1", [](const QString& path) { oldschema::createVersion1(path); }, 1},
        {"version 3", [](const QString& path) { oldschema::createVersion3(path); }, 3},
        {"the current version",
         [](const QString& path) {
             LocalDb current;
             // Creates the file at the current version; the connection goes out of scope with the
             // lambda, before the file is opened again.
             current.openDb(path);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("fenx.db"));
        c.make(path);
        LocalDb db;
        db.openDb(path, context.clock.get());
        const QList<SnapshotFile> snapshots = SnapshotFiles(path).list();
        // Zero stands for two situations: there was no file to copy, or the file needed no
        // upgrade.
        if (c.snapshotVersion == 0) {
            EXPECT_TRUE(snapshots.isEmpty());
            continue;
        }
        // One snapshot for the whole upgrade, even when version 1 has to pass several versions to
        // reach 4.
        ASSERT_EQ(snapshots.size(), 1);
        const std::unique_ptr<Database> copy = Database::open(snapshots.first().path);
        // The copy still has the old version while the database itself is at 4, which proves that
        // the copy was made first. It is opened as a plain Database so that reading it does not
        // upgrade it.
        EXPECT_EQ(copy->userVersion(), c.snapshotVersion);
        EXPECT_EQ(db.database().userVersion(), 4);
    }
}
