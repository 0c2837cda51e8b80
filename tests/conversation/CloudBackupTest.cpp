/*
 * Backs up, lists and restores chat sessions against a real Apache WebDAV server, and looks at the
 * server's folder on disk to see what arrived. The fixture starts the server and saves an account
 * for it before the test body runs. Results come through callbacks, so waitFor keeps the event
 * loop turning until one has filled an optional. The last test needs no server: it hands
 * cloudBackupsOf a made-up listing and checks which names stay and in what order.
 */
#include "ChatFixture.h"

#include "conversation/CloudBackup.h"
#include "remote/WebDavSettings.h"
#include "support/ApacheDavServer.h"
#include "support/ImportToEnd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace fenx;

namespace {

// Turns the event loop until done holds a value, within a bound far past what these steps need.
template <typename T>
bool waitFor(const std::optional<T>& done)
{
    QElapsedTimer waited;
    waited.start();
    // The value is set by a callback that the turning event loop leads to, so a plain sleep here
    // would never see it.
    while (!done && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done.has_value();
}

class CloudBackup : public test::ChatFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below
        // happens on a machine without Apache.
        if (!test::ApacheDavServer::installed())
            GTEST_SKIP() << "apache2 is not installed (scripts/setup installs it)";
        test::ChatFixture::SetUp();
        QString problem;
        ASSERT_TRUE(dav.start(&problem)) << problem.toStdString();
        useAccount(QString::fromLatin1(test::ApacheDavServer::kPassword));
    }

    void useAccount(const QString& password)
    {
        ASSERT_TRUE(saveWebDavAccount(
            services, {dav.folderUrl(), QString::fromLatin1(test::ApacheDavServer::kUser), password}));
    }

    void saveSession(const QString& title)
    {
        chat.lastMessageSave(Message::ask(title + QStringLiteral("的问题")));
        chat.lastMessageSave(Message::answer(MsgStatus::success, title + QStringLiteral("的回答")));
        chat.saveSessionAndNewSession(title);
    }

    CloudBackupResult backUpToEnd()
    {
        std::optional<CloudBackupResult> result;
        backUpToCloud(chat, {}, [&result](const CloudBackupResult& r) { result = r; });
        // EXPECT, since ASSERT cannot stand in a function that returns a value; on a time-out the
        // failure is recorded and the caller gets a default result.
        EXPECT_TRUE(waitFor(result));
        return result.value_or(CloudBackupResult{});
    }

    // Reads the disk instead of asking the server, so a part file left behind would show too.
    QStringList folderFiles() const { return QDir(dav.folderPath()).entryList(QDir::Files); }

    test::ApacheDavServer dav;
};

} // namespace

TEST_F(CloudBackup, ABackupInTheCloudRestoredOnAFreshInstallBringsTheSessionsBack)
{
    saveSession(QStringLiteral("一"));
    saveSession(QStringLiteral("二"));
    const CloudBackupResult sent = backUpToEnd();
    ASSERT_EQ(sent.status, CloudBackupResult::Status::uploaded) << sent.reason.toStdString();
    EXPECT_EQ(folderFiles(), QStringList{sent.name}); // the part file has become the backup

    const WebDavList listed = QCoro::waitFor(listCloudBackups(services));
    ASSERT_TRUE(listed.entries) << listed.failure.toStdString();
    ASSERT_EQ(listed.entries->size(), 1);
    EXPECT_EQ(listed.entries->first().name, sent.name);
    EXPECT_EQ(listed.entries->first().size, QFileInfo(QDir(dav.folderPath()).filePath(sent.name)).size());

    // A fresh install with a conversation of its own.
    services.database.closeDb();
    QTemporaryDir freshDir;
    services.database.openDb(freshDir.filePath(QStringLiteral("fenx.db")));
    // A second controller on the same services, whose database is now the new one, so the two old
    // sessions can only come from the cloud file.
    AiChatBloc fresh(services, appWriter);
    QCoro::waitFor(fresh.init());
    fresh.lastMessageSave(Message::ask(QStringLiteral("新装后的问题")));

    std::optional<QString> problem;
    restoreFromCloud(fresh, sent.name, {}, [&problem](const QString& p) { problem = p; });
    // The callback comes after a success as well, so this only tells that the restore ended; the
    // text tells how.
    ASSERT_TRUE(waitFor(problem));
    EXPECT_EQ(*problem, QString());
    const QList<SessionPo>& sessions = fresh.state().sessions;
    // The fresh install's own session stays current and first; the two restored ones follow, the
    // last saved in front.
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].id, fresh.currentSessionId());
    EXPECT_EQ(sessions[1].title, QStringLiteral("二"));
    EXPECT_EQ(sessions[2].title, QStringLiteral("一"));
    // Asks the database by the restored id for the question and the answer that saveSession wrote.
    EXPECT_EQ(services.database.messageDao().search(sessions[2].id).size(), 2);
}

TEST_F(CloudBackup, AFailedUploadLeavesTheOlderBackupsAsTheyWere)
{
    QFile older(QDir(dav.folderPath()).filePath(QStringLiteral("芬铎备份1.fdbk")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    saveSession(QStringLiteral("一"));
    useAccount(QStringLiteral("wrong"));

    const CloudBackupResult sent = backUpToEnd();
    EXPECT_EQ(sent.status, CloudBackupResult::Status::failed);
    EXPECT_EQ(sent.reason, QStringLiteral("用户名或密码错误"));
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("芬铎备份1.fdbk")});
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");
}

TEST_F(CloudBackup, NothingToBackUpSendsNothing)
{
    EXPECT_EQ(backUpToEnd().status, CloudBackupResult::Status::nothingToBackUp);
    EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(CloudBackup, ARestoreOfAMissingBackupChangesNothing)
{
    saveSession(QStringLiteral("一"));
    std::optional<QString> problem;
    restoreFromCloud(chat, QStringLiteral("芬铎备份9.fdbk"), {},
                     [&problem](const QString& p) { problem = p; });
    ASSERT_TRUE(waitFor(problem));
    EXPECT_EQ(*problem, QStringLiteral("云端服务器返回错误 (HTTP 404)"));
    // The saved session and the new one that saveSession opened after it.
    EXPECT_EQ(chat.state().sessions.size(), 2);
}

TEST(CloudBackupList, KeepsBackupFilesNewestFirst)
{
    const auto at = [](qint64 ms) {
        return std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    };
    // The foreign name, the name without a number and the part file are dropped although 9000
    // makes them the newest. Backups 3 and 2 share the time 3000 and keep 3 in front, 1 follows
    // with 1000, and 0, which has no time, goes last.
    const QList<WebDavEntry> entries{
        {QStringLiteral("芬铎备份1.fdbk"), 5, at(1000)},
        {QStringLiteral("notes.txt"), 5, at(9000)},
        {QStringLiteral("芬铎备份3.fdbk"), 5, at(3000)},
        {QStringLiteral("芬铎备份.fdbk"), 5, at(9000)},
        {QStringLiteral("芬铎备份4.fdbk.part"), 5, at(9000)},
        {QStringLiteral("芬铎备份0.fdbk"), std::nullopt, std::nullopt},
        {QStringLiteral("芬铎备份2.fdbk"), 5, at(3000)},
    };
    QStringList names;
    for (const WebDavEntry& entry : cloudBackupsOf(entries))
        names << entry.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("芬铎备份3.fdbk"), QStringLiteral("芬铎备份2.fdbk"),
                                  QStringLiteral("芬铎备份1.fdbk"), QStringLiteral("芬铎备份0.fdbk")}));
}
