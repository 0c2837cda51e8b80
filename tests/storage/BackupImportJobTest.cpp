#include "storage/BackupImportJob.h"
#include "DbFixture.h"
#include "storage/BackupFile.h"
#include "storage/SearchIndex.h"
#include "support/GeneratedBackup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::test;

namespace {

constexpr int kMessagesPerSession = 50;
const QString kNeedle = QStringLiteral("红黑树旋转");

// A restore the tests wait for, bounded so a lost signal fails instead of hanging.
bool waitFinished(BackupImportJob& job)
{
    QElapsedTimer waited;
    waited.start();
    while (!job.isFinished() && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Asks the job again instead of the timer, so one that ends right at the limit still counts as
    // finished.
    return job.isFinished();
}

class BackupImportJobTest : public DbFixture {
protected:
    SearchIndex& index() { return services.database.searchIndex(); }

    void SetUp() override
    {
        // The base opens the database, so it has to run before the inserts below.
        DbFixture::SetUp();
        sessions().insert(SessionPo{1, QStringLiteral("当前"), QString(), 10});
        MessagePo current;
        current.sessionId = 1;
        current.content = QStringLiteral("当前会话的问题");
        current.generateId = QStringLiteral("current");
        messages().insert(current);
    }

    // A backup of that many saved sessions; the last message of the file holds the needle.
    QString backupFile(int sessionCount)
    {
        const QString path = dir.filePath(QStringLiteral("backup%1.fdbk").arg(sessionCount));
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns a path.
        EXPECT_TRUE(writeGeneratedBackup(path, sessionCount, kMessagesPerSession, kNeedle));
        return path;
    }

    std::pair<qsizetype, qsizetype> rowCounts()
    {
        return {sessions().queryAll().size(), messages().queryAll().size()};
    }
};

TEST_F(BackupImportJobTest, ImportsBesideTheWindowAndTheIndexTakesInTheImportedRows)
{
    const QString file = backupFile(400); // 20,000 messages
    BackupImportJob job(services.database, *context.clock, file);
    QSignalSpy progressed(&job, &BackupImportJob::progressed);
    // The window's connection goes on reading and searching while the rows are written, and sees
    // either none of them or all; the run's clock moves on, and the progress is told, meanwhile.
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++turns;
        context.clock->advanceMs(50);
        const qsizetype seen = sessions().queryAll().size();
        EXPECT_TRUE(seen == 1 || seen == 401) << seen;
        EXPECT_EQ(index().search(QStringLiteral("当前会话"), 10).size(), 1);
    });
    ticker.start(5);
    ASSERT_TRUE(waitFinished(job));
    ticker.stop();

    EXPECT_GT(turns, 0);
    EXPECT_FALSE(progressed.isEmpty());
    const BackupImportJob::Result& result = job.result();
    EXPECT_EQ(result.problem, QString());
    ASSERT_TRUE(result.currentId.has_value());
    EXPECT_EQ(*result.currentId, 402); // above the 400 imported sessions
    EXPECT_EQ(rowCounts(), std::make_pair(qsizetype(401), qsizetype(20'001)));
    EXPECT_EQ(messages().search(*result.currentId).first().content, QStringLiteral("当前会话的问题"));
    double last = 0;
    for (const QList<QVariant>& share : progressed) {
        EXPECT_GE(share.first().toDouble(), last);
        last = share.first().toDouble();
    }
    EXPECT_DOUBLE_EQ(job.progress(), 1.0);

    // Found at once (scanned), then through the index once its steps have run again.
    EXPECT_EQ(index().search(kNeedle, 10).size(), 1);
    for (int i = 0; i < 100'000 && !index().isComplete(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(index().isComplete());
    const QList<SearchHit> hits = index().search(kNeedle, 10);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].sessionTitle, QStringLiteral("备份会话 400"));
}

TEST_F(BackupImportJobTest, AJobThatGoesMidwayLeavesTheDatabaseAsItWas)
{
    const QString file = backupFile(1000); // 50,000 messages
    const auto before = rowCounts();
    {
        BackupImportJob job(services.database, *context.clock, file);
        QElapsedTimer waited;
        waited.start();
        // Stops at the first sign of progress, with short turns, to catch the job while it is
        // still working.
        while (job.progress() == 0 && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ASSERT_GT(job.progress(), 0);
        // If the job had already finished, leaving this block would not test destruction midway.
        ASSERT_FALSE(job.isFinished());
    }
    EXPECT_EQ(rowCounts(), before);
    // The index takes its steps again.
    MessagePo later;
    // Id 1 is still valid here because the abandoned import did not renumber the session.
    later.sessionId = 1;
    later.content = QStringLiteral("之后的问题");
    messages().insert(later);
    for (int i = 0; i < 100'000 && !index().isComplete(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(index().isComplete());
}

TEST_F(BackupImportJobTest, ARefusedFileEndsWithItsReasonAndChangesNothing)
{
    struct Case {
        const char* name;
        QByteArray content; // none: the file is missing
    };
    const Case cases[] = {
        {"not a backup", QByteArrayLiteral("{\"sessions\":[],\"messages\":[{\"id\":null}]}")},
        {"not JSON", QByteArrayLiteral("<html>")},
        {"missing", QByteArray()},
    };
    const auto before = rowCounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".fdbk"));
        // Tests for null, not empty: only a default-constructed QByteArray skips the write.
        if (!c.content.isNull()) {
            // Closed and flushed at the end of this block, before the job opens the same path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        BackupImportJob job(services.database, *context.clock, path);
        ASSERT_TRUE(waitFinished(job));
        EXPECT_FALSE(job.result().problem.isEmpty());
        EXPECT_FALSE(job.result().currentId.has_value());
        EXPECT_EQ(rowCounts(), before);
    }
}

} // namespace
