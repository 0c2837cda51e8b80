#include "storage/BackupWriteJob.h"
#include "DbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace fenx;
using namespace fenx::test;

namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kNowMs = 1'700'000'000'123;

// The file as the backup was always written: the whole document built at once and dumped.
QByteArray wholeDocument(const QList<SessionPo>& newestFirst, const QList<MessagePo>& oldestFirst)
{
    Json sessions = Json::array();
    for (qsizetype i = newestFirst.size() - 1; i >= 1; --i)
        sessions.push_back(newestFirst[i].toJson());
    Json messages = Json::array();
    for (const MessagePo& row : oldestFirst) {
        if (row.sessionId != newestFirst.first().id)
            messages.push_back(row.toJson());
    }
    Json root;
    root["sessions"] = std::move(sessions);
    root["messages"] = std::move(messages);
    return QByteArray::fromStdString(root.dump());
}

bool waitFinished(DatabaseJob& job)
{
    QElapsedTimer waited;
    waited.start();
    while (!job.isFinished() && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return job.isFinished();
}

class BackupWriteJobTest : public DbFixture {
protected:
    QString backupFolder() const { return dir.filePath(QStringLiteral("out/芬铎备份")); }
    QString expectedPath() const { return backupFolder() + QStringLiteral("/芬铎备份%1.fdbk").arg(kNowMs); }

    void SetUp() override
    {
        DbFixture::SetUp();
        context.clock->setNowMs(kNowMs);
    }

    // sessionCount saved sessions of messagesPerSession messages each, whose texts hold what JSON
    // escapes, and the current conversation (the newest) with one message.
    void fill(int sessionCount, int messagesPerSession)
    {
        Database::Transaction transaction(db());
        for (int s = 1; s <= sessionCount + 1; ++s) {
            const bool current = s == sessionCount + 1;
            sessions().insert(
                SessionPo{s, QStringLiteral("会话 \"%1\"").arg(s), QStringLiteral("描述\n"), 1000 + s});
            for (int i = 0; i < (current ? 1 : messagesPerSession); ++i) {
                MessagePo row;
                row.sessionId = s;
                row.type = i % 2;
                row.createAt = 10'000 + qint64(s) * 1000 + i;
                row.content = QStringLiteral("第 %1 条：\t\"引号\" 与 \\ 反斜杠，以及 😀。").arg(i);
                row.generateId = QStringLiteral("g-%1-%2").arg(s).arg(i);
                messages().insert(row);
            }
        }
        transaction.commit();
    }

    QStringList leftInFolder() const
    {
        return QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST_F(BackupWriteJobTest, WritesTheSameBytesAsTheWholeDocumentWhileTheWindowGoesOn)
{
    fill(200, 100); // 20,000 messages, several pieces of the file
    const QByteArray expected = wholeDocument(sessions().queryAll(), messages().queryAll());

    BackupWriteJob job(services.database, *context.clock, dir.filePath(QStringLiteral("out")));
    QSignalSpy progressed(&job, &BackupWriteJob::progressed);
    // The window's connection goes on reading while the file is written.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++turns;
        EXPECT_EQ(sessions().queryAll().size(), 201);
    });
    ticker.start(5);
    ASSERT_TRUE(waitFinished(job));
    ticker.stop();

    const BackupResult& result = job.result();
    ASSERT_EQ(result.status, BackupResult::Status::written) << result.reason.toStdString();
    EXPECT_EQ(result.path, expectedPath());
    QFile file(result.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_EQ(leftInFolder(), QStringList{QFileInfo(expectedPath()).fileName()});
    double last = 0;
    for (const QList<QVariant>& share : progressed) {
        EXPECT_GE(share.first().toDouble(), last);
        last = share.first().toDouble();
    }
    EXPECT_DOUBLE_EQ(job.progress(), 1.0);
}

TEST_F(BackupWriteJobTest, AStoppedBackupLeavesNeitherTheFileNorATemporary)
{
    fill(500, 100); // 50,000 messages
    struct Case {
        const char* name;
        bool destroyed; // the job goes midway instead of being cancelled
    };
    for (const Case c : {Case{"cancelled", false}, Case{"the job goes midway", true}}) {
        SCOPED_TRACE(c.name);
        auto job = std::make_unique<BackupWriteJob>(services.database, *context.clock,
                                                    dir.filePath(QStringLiteral("out")));
        QElapsedTimer waited;
        waited.start();
        while (job->progress() == 0 && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ASSERT_GT(job->progress(), 0);
        ASSERT_FALSE(job->isFinished());
        if (c.destroyed) {
            job.reset();
        } else {
            job->cancel();
            ASSERT_TRUE(waitFinished(*job));
            EXPECT_EQ(job->result().status, BackupResult::Status::stopped);
            EXPECT_TRUE(job->result().path.isEmpty());
        }
        EXPECT_EQ(leftInFolder(), QStringList());
    }
}

TEST_F(BackupWriteJobTest, AFolderThatCannotTakeTheFileFailsAsBeforeAndLeavesNothing)
{
    fill(3, 2);
    const QString out = dir.filePath(QStringLiteral("out"));
    struct Case {
        const char* name;
        std::function<bool()> block; // false when this run cannot set the case up
        QString directory;
    };
    const Case cases[] = {
        {"the chosen directory is a file",
         [&] {
             QFile file(dir.filePath(QStringLiteral("plain")));
             return file.open(QIODevice::WriteOnly);
         },
         dir.filePath(QStringLiteral("plain"))},
        {"the file's name is taken by a folder", [&] { return QDir().mkpath(expectedPath()); }, out},
        // Whoever may write everywhere (root) cannot be kept out by permissions.
        {"the backup folder is not writable",
         [&] {
             return ::geteuid() != 0 && QDir().mkpath(backupFolder()) &&
                    QFile::setPermissions(backupFolder(), QFile::ReadOwner | QFile::ExeOwner);
         },
         out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(out).removeRecursively();
        if (!c.block())
            continue;
        const BackupResult before = writeBackup(db(), *context.clock, c.directory);
        ASSERT_EQ(before.status, BackupResult::Status::failed);

        BackupWriteJob job(services.database, *context.clock, c.directory);
        ASSERT_TRUE(waitFinished(job));
        EXPECT_EQ(job.result().status, BackupResult::Status::failed);
        EXPECT_EQ(job.result().reason, before.reason);
        EXPECT_TRUE(job.result().path.isEmpty());
        EXPECT_EQ(leftInFolder(), QStringList());
        QFile::setPermissions(backupFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
