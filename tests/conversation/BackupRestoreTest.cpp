#include "ChatFixture.h"

#include "storage/BackupFile.h"
#include "storage/SnapshotFiles.h"
#include "support/BackupToEnd.h"
#include "support/ImportToEnd.h"

#include <QDir>
#include <QFile>

using namespace fenx;

namespace {

class BackupRestore : public test::ChatFixture {
protected:
    // Stores two rows in the current conversation, the question and its finished answer, without
    // sending a request.
    void exchange(const QString& question, const QString& answer)
    {
        chat.lastMessageSave(Message::ask(question));
        chat.lastMessageSave(Message::answer(MsgStatus::success, answer));
    }
};

} // namespace

TEST_F(BackupRestore, ABackupRestoredOnAFreshInstallShowsTheSavedSessionsBelowTheCurrentConversation)
{
    for (const QString& title : {QStringLiteral("一"), QStringLiteral("二")}) {
        exchange(title + QStringLiteral("的问题"), title + QStringLiteral("的回答"));
        chat.saveSessionAndNewSession(title);
    }
    QTemporaryDir target;
    const BackupResult written =
        writeBackup(services.database.database(), *services.platform.clock, target.path());
    ASSERT_EQ(written.status, BackupResult::Status::written) << written.reason.toStdString();

    // A fresh install with a conversation of its own.
    services.database.closeDb();
    QTemporaryDir freshDir;
    services.database.openDb(freshDir.filePath(QStringLiteral("fenx.db")));
    AiChatBloc fresh(services, appWriter);
    QCoro::waitFor(fresh.init());
    fresh.lastMessageSave(Message::ask(QStringLiteral("新装后的问题")));

    EXPECT_EQ(test::importToEnd(fresh, written.path), QString());
    const QList<SessionPo>& sessions = fresh.state().sessions;
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].id, fresh.currentSessionId()); // the current conversation stays first
    EXPECT_EQ(sessions[1].title, QStringLiteral("二"));
    EXPECT_EQ(sessions[2].title, QStringLiteral("一"));
    EXPECT_EQ(sessions[2].description, QStringLiteral("一的问题"));
    const auto current = services.database.messageDao().search(fresh.currentSessionId());
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0].content, QStringLiteral("新装后的问题"));
    EXPECT_EQ(services.database.messageDao().search(sessions[2].id).size(), 2);

    // Stores after the import go to the moved conversation.
    fresh.lastMessageSave(Message::ask(QStringLiteral("再问")));
    EXPECT_EQ(services.database.messageDao().search(fresh.currentSessionId()).size(), 2);
}

TEST_F(BackupRestore, AFileThatCannotBeImportedChangesNothing)
{
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    const qint64 current = chat.currentSessionId();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.fdbk"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The session entry is complete and only the message has a null id, so an import that kept the
    // session before failing on the message would raise the session count below to 2.
    file.write(
        R"({"sessions":[{"id":5,"title":"t","description":"d","create_at":1}],"messages":[{"id":null}]})");
    file.close();

    EXPECT_FALSE(test::importToEnd(chat, path).isEmpty());
    EXPECT_EQ(chat.currentSessionId(), current);
    EXPECT_EQ(services.database.sessionDao().queryAll().size(), 1);
    EXPECT_EQ(services.database.messageDao().queryAll().size(), 2);
    EXPECT_FALSE(test::importToEnd(chat, dir.filePath(QStringLiteral("missing.fdbk"))).isEmpty());
}

TEST_F(BackupRestore, TheControllerWritesOneBackupAtATimeBesideTheWindow)
{
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    chat.saveSessionAndNewSession(QStringLiteral("一"));
    QTemporaryDir target;
    std::optional<BackupResult> first;
    std::optional<BackupResult> second;
    chat.backUp(target.path(), {}, [&first](const BackupResult& result) { first = result; });
    chat.backUp(target.path(), {}, [&second](const BackupResult& result) { second = result; });
    ASSERT_TRUE(second.has_value()) << "refused at once";
    EXPECT_EQ(second->status, BackupResult::Status::failed);
    EXPECT_EQ(second->reason, QStringLiteral("another backup is running"));
    EXPECT_FALSE(first.has_value());

    // The first ends on a later turn of the event loop.
    test::BackupEndWatch ended(chat);
    ASSERT_TRUE(ended.wait());
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->status, BackupResult::Status::written) << first->reason.toStdString();
    QFile file(first->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), buildBackupJson(services.database.sessionDao().queryAll(),
                                              services.database.messageDao().queryAll()));

    // Once it has ended, the next one may start; with the database closed it ends with the reason.
    services.database.closeDb();
    const std::optional<BackupResult> closed = test::backUpToEnd(chat, target.path());
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->status, BackupResult::Status::failed);
    EXPECT_FALSE(closed->reason.isEmpty());
}

TEST_F(BackupRestore, TheSavedHistoryIsReadThroughTheController)
{
    exchange(QStringLiteral("红黑树怎么旋转"), QStringLiteral("先看叔叔节点的颜色"));
    const qint64 saved = chat.currentSessionId();
    chat.saveSessionAndNewSession(QStringLiteral("树"));

    QStringList contents;
    for (const Message& message : chat.sessionMessages(saved)) {
        contents << message.content;
        EXPECT_EQ(message.status, MsgStatus::success);
    }
    EXPECT_EQ(contents,
              (QStringList{QStringLiteral("红黑树怎么旋转"), QStringLiteral("先看叔叔节点的颜色")}));

    const std::optional<QList<SearchHit>> hits = chat.searchHistory(QStringLiteral("叔叔节点"));
    ASSERT_TRUE(hits.has_value());
    ASSERT_EQ(hits->size(), 1);
    EXPECT_EQ(hits->first().sessionId, saved);
    // A search that cannot run is no result rather than a throw.
    services.database.closeDb();
    EXPECT_FALSE(chat.searchHistory(QStringLiteral("叔叔节点")).has_value());
}

TEST_F(BackupRestore, ARestoreFirstCopiesTheHistoryAsItWasAndGoesOnWithoutTheCopy)
{
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    chat.saveSessionAndNewSession(QStringLiteral("一"));
    QTemporaryDir target;
    const BackupResult written =
        writeBackup(services.database.database(), *services.platform.clock, target.path());
    ASSERT_EQ(written.status, BackupResult::Status::written) << written.reason.toStdString();
    const SnapshotFiles snapshots(services.database.path());
    struct Case {
        const char* name;
        bool copyPossible; // else a file stands where the snapshot folder goes
    };
    for (const Case c : {Case{"the copy is taken", true}, Case{"the copy fails", false}}) {
        SCOPED_TRACE(c.name);
        QDir(snapshots.folder()).removeRecursively();
        if (!c.copyPossible) {
            QFile blocker(snapshots.folder());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const qsizetype sessionsBefore = services.database.sessionDao().queryAll().size();
        EXPECT_EQ(test::importToEnd(chat, written.path), QString());
        EXPECT_EQ(services.database.sessionDao().queryAll().size(), sessionsBefore + 1);
        if (!c.copyPossible) {
            QFile::remove(snapshots.folder());
            continue;
        }
        const QList<SnapshotFile> taken = snapshots.list();
        ASSERT_EQ(taken.size(), 1);
        const std::unique_ptr<Database> copy = Database::open(taken.first().path);
        EXPECT_EQ(SessionDao(*copy).queryAll().size(), sessionsBefore);
    }
}
