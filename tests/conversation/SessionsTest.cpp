/*
 * These tests drive the chat through its public calls and compare two views of the result: the
 * conversation held in memory, and the rows the database returns. Most build a conversation with
 * exchange(), make one change, then check contents() against storedContents(). Where a restart
 * matters, a second AiChatBloc is started on the same services, so whatever it shows must have
 * come from storage. A session's id has to be noted before saveSessionAndNewSession(), which moves
 * the chat on to another session.
 */
#include "ChatFixture.h"

#include "platform/HostServices.h"
#include "support/SignedInUserSetter.h"

#include <QFile>

using namespace fenx;

namespace {

struct PickedFolder final : FilePicker {
    // Empty means the dialog was closed without a choice. The export test keeps a pointer to the
    // picker and fills this in between two exports.
    std::optional<QString> folder;
    std::optional<QString> pickFolder(const QString&) override { return folder; }
    std::optional<QString> pickOpenFile(const QString&, const QStringList&) override { return std::nullopt; }
    std::optional<QString> pickSaveFile(const QString&, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
};

class Sessions : public test::ChatFixture {
protected:
    // A stored question and answer in the current conversation.
    void exchange(const QString& question, const QString& answer)
    {
        // The question goes in first: both the description of a saved session and the cut back to
        // a question depend on that order.
        chat.lastMessageSave(Message::ask(question));
        chat.lastMessageSave(Message::answer(MsgStatus::success, answer));
    }
    QStringList contents() const
    {
        QStringList texts;
        for (const Message& message : entries())
            texts << message.content;
        return texts;
    }
    // Takes an id, unlike contents(), so it can also look at sessions that are no longer current.
    // A deleted session gives an empty list.
    QStringList storedContents(qint64 sessionId)
    {
        QStringList texts;
        for (const MessagePo& row : services.database.messageDao().search(sessionId))
            texts << row.content;
        return texts;
    }
};

} // namespace

TEST_F(Sessions, AFreshInstallStartsWithSessionZeroAndReadsItsConversationBack)
{
    // Zero is a real session id here, so it can't double as a mark for "no session".
    EXPECT_EQ(chat.currentSessionId(), 0);
    ASSERT_EQ(chat.state().sessions.size(), 1);
    EXPECT_EQ(chat.state().sessions.first().title, QStringLiteral("临时会话"));
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    AiChatBloc restarted(services, appWriter);
    QCoro::waitFor(restarted.init());
    EXPECT_EQ(restarted.currentSessionId(), 0);
    ASSERT_EQ(restarted.state().messages.messages().size(), 2);
    EXPECT_EQ(restarted.state().messages.messages()[1].content, QStringLiteral("答"));
    EXPECT_EQ(restarted.state().messages.messages()[1].status, MsgStatus::success);
}

TEST_F(Sessions, SavingKeepsTheFirstQuestionAsDescriptionAndStartsAGreetedConversation)
{
    chat.sayHello();
    chat.saveSessionAndNewSession(QStringLiteral("只有问候"));
    EXPECT_EQ(chat.state().sessions.size(), 1); // only the greeting: nothing saved

    exchange(QStringLiteral("第一个问题"), QStringLiteral("回答"));
    // The saved conversation keeps this id and the new one gets another, so reading it after the
    // save would give the wrong session.
    const qint64 saved = chat.currentSessionId();
    chat.saveSessionAndNewSession(QStringLiteral("我的会话"));
    ASSERT_EQ(chat.state().sessions.size(), 2);
    EXPECT_NE(chat.currentSessionId(), saved);
    const SessionPo& savedRow = chat.state().sessions[1];
    EXPECT_EQ(savedRow.id, saved);
    EXPECT_EQ(savedRow.title, QStringLiteral("我的会话"));
    EXPECT_EQ(savedRow.description, QStringLiteral("第一个问题"));
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(last().type, kMessageTypeSystem); // the new greeting

    chat.editSessionTitle(saved, QStringLiteral("新标题"));
    EXPECT_EQ(chat.state().sessions[1].title, QStringLiteral("新标题"));
    // The table is read as well as the state, since a title changed only in memory would be lost
    // at a restart.
    EXPECT_EQ(services.database.sessionDao().queryAll()[1].title, QStringLiteral("新标题"));
}

TEST_F(Sessions, TakingOverASavedConversationNeverChangesTheSavedCopy)
{
    exchange(QStringLiteral("旧问题"), QStringLiteral("旧回答"));
    const qint64 saved = chat.currentSessionId();
    // A copy taken before the save, because entries() follows the current conversation and would
    // show the new one afterwards.
    const QList<Message> savedMessages = entries();
    chat.saveSessionAndNewSession(QStringLiteral("保存"));
    // The second round takes over while the current session already holds the copy. It must
    // replace that copy: two texts again, not four.
    for (int round = 0; round < 2; ++round) {
        chat.useSession(savedMessages);
        EXPECT_EQ(contents(), (QStringList{"旧问题", "旧回答"}));
        EXPECT_EQ(storedContents(chat.currentSessionId()), (QStringList{"旧问题", "旧回答"}));
    }
    // Changes to the copy (same generate ids) stay in the current session.
    chat.lastMessageUpdate(last().copyWith({.content = QStringLiteral("改过的回答")}));
    chat.deleteMessage(entries().first());
    EXPECT_EQ(storedContents(chat.currentSessionId()), QStringList{"改过的回答"});
    EXPECT_EQ(storedContents(saved), (QStringList{"旧问题", "旧回答"}));
}

TEST_F(Sessions, DeletingSessionsKeepsTheCurrentConversation)
{
    // With nothing saved, the only session is the current one, and deleting all must still leave
    // it in both the list and the table.
    chat.deleteAllSession();
    EXPECT_EQ(chat.state().sessions.size(), 1);
    EXPECT_EQ(services.database.sessionDao().queryAll().size(), 1);

    QList<qint64> saved;
    for (const QString& title : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
        exchange(title, title);
        saved << chat.currentSessionId();
        chat.saveSessionAndNewSession(title);
    }
    chat.deleteSession(saved[1]);
    // Three saved sessions and the current one make four; deleting one leaves three.
    EXPECT_EQ(chat.state().sessions.size(), 3);
    // The messages have to go along with their session, or their rows would stay behind with no
    // session to show them.
    EXPECT_TRUE(storedContents(saved[1]).isEmpty());
    exchange(QStringLiteral("当前"), QStringLiteral("当前"));
    chat.deleteAllSession();
    EXPECT_EQ(chat.state().sessions.size(), 1);
    EXPECT_EQ(services.database.sessionDao().queryAll().size(), 1);
    EXPECT_TRUE(storedContents(saved[0]).isEmpty());
    EXPECT_EQ(storedContents(chat.currentSessionId()).size(), 3); // greeting, question, answer
}

TEST_F(Sessions, ClearingDeletingAndCuttingBackForRegeneration)
{
    exchange(QStringLiteral("问一"), QStringLiteral("答一"));
    exchange(QStringLiteral("问二"), QStringLiteral("答二"));
    const Message secondAnswer = last();
    // Removes the answer together with the question before it and hands the question back, ready
    // to be asked again. Of the four entries, the first two remain.
    const auto question = chat.clearToMessageQuestion(secondAnswer);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->content, QStringLiteral("问二"));
    EXPECT_EQ(contents(), (QStringList{"问一", "答一"}));
    EXPECT_EQ(storedContents(chat.currentSessionId()), (QStringList{"问一", "答一"}));

    // The first answer with its question first: both go.
    EXPECT_EQ(chat.clearToMessageQuestion(last())->content, QStringLiteral("问一"));
    EXPECT_TRUE(entries().isEmpty());

    // An answer with nothing before it, or one not in the conversation, changes nothing.
    chat.lastMessageSave(Message::answer(MsgStatus::success, QStringLiteral("孤立的回答")));
    EXPECT_FALSE(chat.clearToMessageQuestion(last()));
    EXPECT_FALSE(chat.clearToMessageQuestion(Message::answer(MsgStatus::success, QStringLiteral("别处"))));
    EXPECT_EQ(contents(), QStringList{"孤立的回答"});

    // Deleting the only message is refused with a notice. The cut back above has no such limit and
    // may empty the conversation.
    chat.deleteMessage(last());
    EXPECT_EQ(contents(), QStringList{"孤立的回答"});
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("最少留一个消息吧!"));

    // Turns selection mode on, so that the clear() further down has a mode to end.
    chat.select(last());
    EXPECT_TRUE(chat.state().selectMode);
    // The storage credentials outlive the conversation: a result shared after clearing still uploads.
    const AuthResult account = signIn();
    test::SignedInUserSetter::setId(services, account.userId);
    const bool force = true;
    QCoro::waitFor(chat.fetchAliOSSData(force));
    ASSERT_TRUE(chat.state().aliyunOSSModel.has_value());
    // Copied by value, since the comparison after clear() needs the credentials as they were
    // before it.
    const AliyunOSSModel credentials = *chat.state().aliyunOSSModel;
    chat.clear();
    EXPECT_FALSE(chat.state().selectMode);
    EXPECT_EQ(chat.state().aliyunOSSModel, credentials);
    ASSERT_EQ(entries().size(), 1); // the greeting
    EXPECT_EQ(last().type, kMessageTypeSystem);
    EXPECT_EQ(storedContents(chat.currentSessionId()).size(), 1);
}

TEST_F(Sessions, SelectionTogglesPositions)
{
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    chat.select(entries()[1]);
    chat.select(entries()[0]);
    // Positions are kept in the order they were picked, while selectMessages() follows the
    // conversation: the question at 0 comes first although it was picked second.
    EXPECT_EQ(chat.state().selects, (QList<int>{1, 0}));
    EXPECT_EQ(chat.state().selectMessages().first().content, QStringLiteral("问"));
    // Selecting a chosen message again drops it, so {1, 0} becomes {0}.
    chat.select(entries()[1]);
    EXPECT_EQ(chat.state().selects, QList<int>{0});
    chat.cancelSelect();
    EXPECT_FALSE(chat.state().selectMode);
    EXPECT_TRUE(chat.state().selects.isEmpty());
}

TEST_F(Sessions, ChatParametersAreStoredAndReadBack)
{
    chat.updateConfig(10, std::nullopt, 1024, 0.3);
    EXPECT_EQ(chat.state().openAiConfig.contextSize, 10);
    EXPECT_EQ(chat.state().openAiConfig.maxTokens, 1024);
    // No argument above carries this number; it is what the setting holds when the call passes
    // none for it.
    EXPECT_EQ(chat.state().openAiConfig.maxFenxCoinHintSize, 100000);
    AiChatBloc restarted(services, appWriter);
    QCoro::waitFor(restarted.init());
    // Compares the whole configuration, which also covers the 0.3 that has no check of its own.
    EXPECT_EQ(restarted.state().openAiConfig, chat.state().openAiConfig);
}

TEST_F(Sessions, ConversationsAreExportedAsTextIntoAPickedFolder)
{
    exchange(QStringLiteral("问"), QStringLiteral("答"));
    chat.system(QStringLiteral("提示"));
    // Each message becomes one line of speaker, colon and text. An empty user name falls back to
    // 你.
    EXPECT_EQ(ChatLogic::shareText(entries(), QString()), QStringLiteral("你:问\nzu:答\n系统:提示\n"));
    EXPECT_EQ(ChatLogic::shareText(entries(), QStringLiteral("小芬")),
              QStringLiteral("小芬:问\nzu:答\n系统:提示\n"));

    services.platform.os = OperatingSystem::Linux;
    auto picker = std::make_shared<PickedFolder>();
    services.platform.filePicker = picker;
    logic.shareSaveMessage(entries()); // nothing picked: nothing happens
    EXPECT_TRUE(notifier->notices.isEmpty());

    QTemporaryDir target;
    picker->folder = target.path();
    logic.shareSaveMessage(entries());
    // The whole list is compared, so the export without a folder must have added nothing and this
    // one exactly one notice.
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存成功")});
    // The name carries the injected clock's time, which lets the test predict it. Advancing the
    // clock after the export would make it look for another file.
    const QString file =
        QDir(target.path()).filePath(QStringLiteral("fenx_share_%1.txt").arg(guard.clock->nowMs()));
    QFile written(file);
    // Opened without text mode, so the bytes are compared as written, line ends included.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("你:问\nzu:答\n系统:提示\n"));
}
