/*
 * Runs the history screens, the backup menu and the search on a real chat database, with a
 * navigator holding the opened pages. Conversations are written through the chat object, saved as
 * sessions and then read back through the widgets. In the chat's list of sessions the current
 * conversation comes first and saved ones follow, newest first, which is why the tests take index
 * 1 or skip one entry. Database and restore work can end after the click that started it, so
 * results are awaited with the event loop. The later fixtures build on the first one and switch to
 * a desktop where file pickers are needed.
 */
#include "ui/history/ChatHistory.h"
#include "account/UserBloc.h"
#include "conversation/ChatFixture.h"
#include "conversation/MarkdownExport.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"
#include "support/BackupToEnd.h"
#include "support/FakeHost.h"
#include "support/GeneratedBackup.h"
#include "support/OpenPanel.h"
#include "support/RecordingAnalytics.h"
#include "ui/chat/HistoryChatContentPage.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/history/HistoryChat.h"
#include "ui/history/HistoryPopMenu.h"
#include "ui/history/SearchResultView.h"
#include "ui/history/SessionItem.h"
#include "ui/history/SessionListView.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/Routes.h"
#include "ui/picture/PictureGenButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

using test::openPanel;

// The history screens over a real chat database, on a phone so analytics are recorded.
class ChatHistoryTest : public test::ChatFixture {
protected:
    std::shared_ptr<test::RecordingAnalytics> analytics = std::make_shared<test::RecordingAnalytics>();
    std::unique_ptr<Navigator> navigator;
    // Reads the preferences while the fixture is being constructed, so the base class must already
    // have set them up by then.
    DisplaySettings display{*services.platform.preferences, nullptr};

    void SetUp() override
    {
        ChatFixture::SetUp();
        services.platform.os = OperatingSystem::Android;
        services.platform.analytics = analytics;
        // Created after the services are in place, since the pages pushed on it use them. The
        // fixed size of 480 by 720 gives the rows and click positions a known room.
        navigator = std::make_unique<Navigator>();
        navigator->resize(480, 720);
        navigator->show();
    }
    void TearDown() override
    {
        // The order matters. Open dialogs and the context menu go first, then the navigator with
        // its pages, and the posted deletions are carried out before the base class takes down the
        // chat and the database those widgets refer to.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QDialog"))
                top->close();
        ContextMenuController::instance().hide();
        navigator.reset();
        // Outside a running event loop deleteLater() has no effect yet, so the deferred deletions
        // are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChatFixture::TearDown();
    }

    ChatContentPage::Holders holders() { return {chat, user, logic, appWriter, display}; }

    // Saves a conversation of the given questions under title; the chat page starts anew.
    void saveConversation(const QString& title, const QStringList& questions)
    {
        // Each question leaves two messages, itself and an answer that repeats it behind “答：”. A
        // search for words of a question therefore finds both.
        for (const QString& question : questions) {
            chat.askSystem(question);
            chat.system(QStringLiteral("答：") + question, 1);
        }
        chat.saveSessionAndNewSession(title);
    }

    // Pushes a history page without animation and lets pending events run, so its list is laid out
    // when a test asks for row positions. The pointer is good only while the page is on the
    // navigator.
    ChatHistory* openHistory()
    {
        auto* page = new ChatHistory(holders());
        navigator->push(NoAnimRouter(page));
        QCoreApplication::processEvents();
        return page;
    }

    static void drag(QWidget* viewport, QPoint from, QPoint to)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Multiplies before it divides, so the last step lands exactly on the target. A drag of
        // -250 goes by about -42, -83 and -125 and ends at -250.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(viewport, from + (to - from) * step / 6);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

TEST_F(ChatHistoryTest, OnlyTheChatPagesOwnConversationShowsTheEmptyText)
{
    ChatHistory* history = openHistory();
    // A fresh chat already has one session, its current conversation. The history leaves that one
    // out and counts as empty.
    ASSERT_EQ(chat.state().sessions.size(), 1);
    EXPECT_TRUE(history->showsEmptyText());

    saveConversation(QStringLiteral("第一个"), {QStringLiteral("问题一")});
    saveConversation(QStringLiteral("第二个"), {QStringLiteral("问题二")});
    EXPECT_FALSE(history->showsEmptyText());
    // Two sessions, although the chat now holds three: the conversation started after the second
    // save is not listed.
    ASSERT_EQ(history->list()->sessions().size(), 2);
    EXPECT_EQ(history->list()->sessions()[0].title, QStringLiteral("第二个")) << "newest first";
    EXPECT_EQ(history->list()->sessions()[1].title, QStringLiteral("第一个"));
    EXPECT_EQ(SessionItem::previewText(history->list()->sessions()[1]), QStringLiteral("问题一"));
    EXPECT_EQ(SessionItem::previewText(SessionPo{}), QStringLiteral("暂无消息"));
}

TEST_F(ChatHistoryTest, TenThousandSessionsPaintOnlyTheRowsInView)
{
    QList<SessionPo> sessions;
    for (int i = 0; i < 10000; ++i)
        sessions.append(SessionPo::newRow(QStringLiteral("会话 %1").arg(i), QStringLiteral("内容"),
                                          1'700'000'000'000 + i, i));
    SessionListView list;
    list.resize(400, 720);
    list.setSessions(sessions);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.viewport()->repaint();
    // At most the rows that fit into 720 pixels, plus one that is partly visible at the top and
    // one at the bottom. The bound does not depend on the 10,000 sessions.
    EXPECT_LE(list.paintedRows(), 720 / SessionItem::kHeight + 2);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    list.viewport()->repaint();
    EXPECT_LE(list.paintedRows(), 720 / SessionItem::kHeight + 2);
    // Asked after scrolling to the end. An empty rectangle would mean that the row has no place in
    // the view.
    EXPECT_FALSE(list.rowRect(9999).isEmpty()) << "the last row is reachable";
}

TEST_F(ChatHistoryTest, ASwipeRevealsTheActionsOfOneRowAtATime)
{
    saveConversation(QStringLiteral("甲"), {QStringLiteral("问题甲")});
    saveConversation(QStringLiteral("乙"), {QStringLiteral("问题乙")});
    ChatHistory* history = openHistory();
    SessionListView* list = history->list();
    QWidget* viewport = list->viewport();
    const QRect first = list->rowRect(0);
    const QRect second = list->rowRect(1);

    // Moves 250 pixels to the left, from right of the row's middle to left of it, like a finger
    // swiping the row aside.
    drag(viewport, first.center() + QPoint(100, 0), first.center() - QPoint(150, 0));
    // The open row is known by its session id, not by its position, so it still names the same
    // session when the order changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->openRow() == list->sessions()[0].id; }, 1000));
    drag(viewport, second.center() + QPoint(100, 0), second.center() - QPoint(150, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->openRow() == list->sessions()[1].id; }, 1000))
        << "opening one row closes the other";

    // A tap elsewhere closes the actions without opening the session.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first.center());
    EXPECT_FALSE(list->openRow());
    EXPECT_EQ(navigator->top(), history);

    // Opens the actions directly, as the swipe has been covered above. Row 0 is the session saved
    // last, hence the title “乙” in the dialog.
    list->openActions(list->sessions()[0].id);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->editRect(0).center());
    auto* input = openPanel<MessageInputDialog>();
    ASSERT_NE(input, nullptr) << "修改 asks for the new title";
    EXPECT_EQ(input->field()->text(), QStringLiteral("乙"));
    input->field()->setText(QStringLiteral("乙（改）"));
    input->saveButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list->sessions()[0].title == QStringLiteral("乙（改）"); }, 2000));
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("修改成功!"));
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("edit_chatlog@history_log")));
    EXPECT_EQ(openPanel<MessageInputDialog>(), nullptr) << "the dialog closes";
}

TEST_F(ChatHistoryTest, DeletingARowRemovesTheSessionWithItsMessages)
{
    saveConversation(QStringLiteral("要删的"), {QStringLiteral("问题")});
    ChatHistory* history = openHistory();
    // Taken before the removal, because afterwards the list has no row left to ask and the id is
    // needed to look for remaining messages.
    const qint64 id = history->list()->sessions()[0].id;
    history->remove(history->list()->sessions()[0]);
    auto* panel = openPanel<MessagePanel>();
    ASSERT_NE(panel, nullptr);
    // Nothing is deleted until the panel is confirmed. After that both the session and its
    // messages have to be gone.
    panel->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->showsEmptyText(); }, 2000));
    EXPECT_TRUE(services.database.messageDao().search(id).isEmpty());
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("删除成功!"));
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("delete_chatlog@history_log")));
}

TEST_F(ChatHistoryTest, ARightClickOffersTheSameActions)
{
    saveConversation(QStringLiteral("右键"), {QStringLiteral("问题")});
    ChatHistory* history = openHistory();
    SessionListView* list = history->list();
    QContextMenuEvent event(QContextMenuEvent::Mouse, list->rowRect(0).center(),
                            list->viewport()->mapToGlobal(list->rowRect(0).center()));
    // Sent straight to the viewport and handled before the call returns, so the menu can be looked
    // up on the next line.
    QCoreApplication::sendEvent(list->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(ContextMenuController::instance().current());
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* action : menu->actions())
        labels << action->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("修改"), QStringLiteral("删除")}));
    // Index 1 is “删除”. It leads to the same confirmation panel as deleting from the row, not to an
    // immediate deletion.
    menu->actions().at(1)->trigger();
    QCoreApplication::processEvents();
    EXPECT_NE(openPanel<MessagePanel>(), nullptr);
}

TEST_F(ChatHistoryTest, ASavedSessionLeavesOutItsGreetingAndPicturesTheSelectionInConversationOrder)
{
    chat.sayHello();
    chat.system(QStringLiteral("一条提示"), 3);
    for (int i = 1; i <= 6; ++i)
        chat.askSystem(QStringLiteral("第%1问").arg(i));
    chat.saveSessionAndNewSession(QStringLiteral("多条"));
    // Index 0 is the new conversation that saving has just started, so the saved one is at 1.
    const SessionPo saved = chat.state().sessions.at(1);

    auto* page = new HistoryChat(holders(), saved);
    navigator->push(NoAnimRouter(page));
    QStringList shown;
    for (const Message& message : page->messages())
        shown << message.content;
    // The hint and the six questions. Position 0 is the hint, and position i holds question i.
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown.first(), QStringLiteral("一条提示"))
        << "the greeting is left out, other system texts stay";

    // The detail view opened from a saved session is reported from the history's page.
    emit page->content()->findChild<MessageListView*>()->detailRequested(page->messages().at(1));
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("double_click@read_history_log")));
    EXPECT_NE(qobject_cast<MessageDetailPage*>(navigator->top()), nullptr);
    navigator->pop();

    // Chosen out of order on purpose. The selection must come back as 2, 3, 5, since a picture
    // made from it has to read like the conversation.
    for (int index : {5, 2, 3})
        page->onSelect(page->messages().at(index));
    EXPECT_TRUE(page->selectMode());
    QStringList pictured;
    for (const Message& message : page->selectedMessages())
        pictured << message.content;
    EXPECT_EQ(pictured, (QStringList{shown[2], shown[3], shown[5]}));
    EXPECT_NE(page->pictureButton(), nullptr);
    EXPECT_TRUE(page->menu()->isHidden());

    // The same three calls again, and each one takes its message out of the selection. Only the
    // cancel button leaves select mode, and the picture button goes with it.
    for (int index : {5, 2, 3})
        page->onSelect(page->messages().at(index));
    EXPECT_TRUE(page->selectMode()) << "deselecting everything keeps select mode";
    EXPECT_EQ(page->cancelButton()->text(), QStringLiteral("取消(0/20)"));
    page->cancelButton()->click();
    EXPECT_FALSE(page->selectMode());
    EXPECT_EQ(page->pictureButton(), nullptr);
}

TEST_F(ChatHistoryTest, UsingASessionSwitchesTheDudoModeToMatchIt)
{
    struct Case {
        const char* name;
        int answerSubType;
        bool switchOn;
        bool switchAfter;
        QString told;
    };
    const Case cases[] = {
        {"a dudo session while the switch is off", 1, false, true,
         QStringLiteral("使用成功，已切换到 \"dudo\" 模式!")},
        {"a plain session while the switch is on", 0, true, false,
         QStringLiteral("使用成功，已切换到普通模式!")},
        {"a plain session with the switch off", 0, false, false, QStringLiteral("使用成功!")},
    };
    signIn();
    // The user's state carries over between the cases. The first leaves the switch on, so the
    // second turns it off to make its session, on again as its start state, and then expects the
    // use of a plain session to turn it off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session is made with the switch off: turning it on adds the "dudo" greeting to the chat.
        if (user.state().useApp)
            user.toggleUseApp();
        chat.clear();
        chat.askSystem(QStringLiteral("问"));
        chat.lastMessageSave(
            Message::answer(MsgStatus::success, QStringLiteral("答"), 0, {}, 1, {}, c.answerSubType));
        chat.saveSessionAndNewSession(QStringLiteral("会话"));
        if (user.state().useApp != c.switchOn)
            user.toggleUseApp();
        // A wrong start state would make the result meaningless, so the test stops here instead.
        ASSERT_EQ(user.state().useApp, c.switchOn);
        HistoryChat page(holders(), chat.state().sessions.at(1));
        page.menu()->useConversation();
        auto* panel = openPanel<MessagePanel>();
        ASSERT_NE(panel, nullptr);
        panel->confirmButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->notices.contains(c.told); }, 2000))
            << notifier->notices.join(QLatin1Char('|')).toStdString();
        // Cleared so that a notice from this case cannot end the wait of the next one.
        notifier->notices.clear();
        // The mode follows the session, whatever it was before: a session with subtype 1 turns it
        // on and one with subtype 0 turns it off. When it already fits, only the plain success
        // notice appears.
        EXPECT_EQ(user.state().useApp, c.switchAfter);
        EXPECT_EQ(chat.state().messages.messages().last().content, QStringLiteral("答"))
            << "the chat page shows it";
        EXPECT_TRUE(analytics->events.contains(QStringLiteral("use_saved_chatlog@read_history_log")));
    }
}

TEST_F(ChatHistoryTest, TheMenuRefusesWhileTheChatPageIsAnswering)
{
    saveConversation(QStringLiteral("旧的"), {QStringLiteral("问题")});
    HistoryChat page(holders(), chat.state().sessions.at(1));
    chat.lastMessageSave(Message::answer(MsgStatus::waiting));
    // A copy of the messages, compared at the end to show that the refused actions left the
    // unfinished conversation as it was.
    const QList<Message> before = chat.state().messages.messages();
    page.menu()->useConversation();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！"));
    EXPECT_EQ(openPanel<MessagePanel>(), nullptr);
    page.menu()->share();
    // One notice for each refused action: sharing is turned down as well.
    EXPECT_EQ(notifier->notices.size(), 2);
    EXPECT_EQ(chat.state().messages.messages(), before);
}

} // namespace
} // namespace fenx::ui

namespace fenx::ui {
namespace {

// The backup menu over the real database, with the pickers answered by the test.
class BackupMenuTest : public ChatHistoryTest {
protected:
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    QTemporaryDir folder;

    void SetUp() override
    {
        ChatHistoryTest::SetUp();
        // Has to follow the inherited set-up, which chooses Android. The desktop menu also offers
        // the backup that these tests start.
        services.platform.os = OperatingSystem::Linux;
        services.platform.filePicker = picker;
    }
    // Confirms the open panel and lets the work it starts begin. The ASSERT leaves only this
    // helper, so a missing panel fails the test without ending it.
    static void confirmPanel()
    {
        auto* panel = openPanel<MessagePanel>();
        ASSERT_NE(panel, nullptr);
        panel->confirmButton()->click();
        QCoreApplication::processEvents();
    }
    // Confirms the backup's panel and waits for the backup it starts to end.
    void confirmBackup()
    {
        // The watch has to exist before the click, or a backup that ends quickly would be over
        // before anyone looked.
        test::BackupEndWatch ended(chat);
        confirmPanel();
        EXPECT_TRUE(ended.wait());
    }
    QStringList savedTitles() const
    {
        // Skips the first session, which is the current conversation, so an empty result means
        // that no saved session is left.
        QStringList titles;
        for (const SessionPo& session : chat.state().sessions.mid(1))
            titles << session.title;
        return titles;
    }
    // Waits while the restore's progress panel is open; the toast the restore ended with.
    QString restoreOutcome()
    {
        QElapsedTimer waited;
        waited.start();
        // Two real minutes at most. The event loop is turned here because the restore reports its
        // progress and closes its panel through it. If no notice was given, the result is an empty
        // string.
        while (openPanel<ProgressPanel>() && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        EXPECT_EQ(openPanel<ProgressPanel>(), nullptr);
        return notifier->notices.isEmpty() ? QString() : notifier->notices.last();
    }
};

TEST_F(BackupMenuTest, EveryActionIsRefusedWhileTheChatPageIsAnswering)
{
    saveConversation(QStringLiteral("旧的"), {QStringLiteral("问题")});
    HistoryBkPopMenu menu(chat);
    chat.lastMessageSave(Message::answer(MsgStatus::typing));
    // Pointers to member functions, so the same checks run for backing up, restoring and clearing.
    for (auto action :
         {&HistoryBkPopMenu::doBackUp, &HistoryBkPopMenu::restore, &HistoryBkPopMenu::clearHistory}) {
        notifier->notices.clear();
        (menu.*action)();
        EXPECT_EQ(notifier->notices,
                  QStringList{QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！")});
        EXPECT_EQ(openPanel<MessagePanel>(), nullptr);
    }
    // The refusal comes before a file or folder is asked for, not after the user has chosen one.
    EXPECT_EQ(picker->asked, 0);
    EXPECT_EQ(savedTitles(), QStringList{QStringLiteral("旧的")});
}

TEST_F(BackupMenuTest, BackUpClearAndRestoreBringEverySessionBack)
{
    HistoryBkPopMenu menu(chat);
    menu.doBackUp();
    picker->folder = folder.path();
    confirmBackup();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("当前没有需要备份的记录!"));

    saveConversation(QStringLiteral("第一个"), {QStringLiteral("问题一"), QStringLiteral("问题二")});
    saveConversation(QStringLiteral("第二个"), {QStringLiteral("问题三")});
    const QStringList titles = savedTitles();
    // The texts of each session in list order. Titles and texts are compared after the restore,
    // not the ids, as rows written anew need not have the same ones.
    QList<QStringList> contents;
    for (const SessionPo& session : chat.state().sessions.mid(1)) {
        QStringList texts;
        for (const MessagePo& row : services.database.messageDao().search(session.id))
            texts << row.content;
        contents << texts;
    }

    // Without a folder the picker answers like one that was cancelled. No backup starts, so the
    // plain confirmation is used and nothing is waited for.
    picker->folder.reset();
    menu.doBackUp();
    confirmPanel();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("未选取文件夹，请重试!"));
    picker->folder = folder.path();
    menu.doBackUp();
    confirmBackup();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("备份成功!"));
    // The backup goes into a folder of its own below the chosen one. Exactly one file there means
    // that the two earlier attempts wrote none.
    const QStringList files = QDir(folder.filePath(QStringLiteral("芬铎备份"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);

    menu.clearHistory();
    confirmPanel();
    EXPECT_TRUE(savedTitles().isEmpty());

    // No such file is ever created, so the refusal has to come from its ending, before anything is
    // read.
    picker->file = folder.filePath(QStringLiteral("notes.txt"));
    menu.restore();
    confirmPanel();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("请选择.fdbk 格式的备份文件"));

    picker->file = folder.filePath(QStringLiteral("芬铎备份/") + files.first());
    menu.restore();
    confirmPanel();
    EXPECT_EQ(restoreOutcome(), QStringLiteral("恢复成功!"));
    EXPECT_EQ(savedTitles(), titles);
    QList<QStringList> restored;
    for (const SessionPo& session : chat.state().sessions.mid(1)) {
        QStringList texts;
        for (const MessagePo& row : services.database.messageDao().search(session.id))
            texts << row.content;
        // One list for each session, so a message restored into the wrong session would show even
        // if the total were right.
        restored << texts;
    }
    EXPECT_EQ(restored, contents);
}

TEST_F(BackupMenuTest, ALargeRestoreShowsItsProgressAndTheWindowGoesOn)
{
    saveConversation(QStringLiteral("已有的"), {QStringLiteral("问题")});
    picker->file = folder.filePath(QStringLiteral("large.fdbk"));
    ASSERT_TRUE(test::writeGeneratedBackup(*picker->file, 1000, 100)); // 100,000 messages
    HistoryBkPopMenu menu(chat);
    menu.restore();
    confirmPanel();

    ProgressPanel* panel = openPanel<ProgressPanel>();
    ASSERT_NE(panel, nullptr);
    // Neither Escape nor the close button ends the wait.
    QTest::keyClick(panel->window(), Qt::Key_Escape);
    // The panel goes away only when the restore ends, so the user cannot lose sight of a restore
    // that is still writing.
    panel->window()->close();
    EXPECT_TRUE(panel->window()->isVisible());
    int ticks = 0;
    QList<double> shares;
    QTimer ticker;
    // The ticker fires only when the event loop turns. Its ticks therefore prove that the restore
    // lets the window work in between, and each one also notes the progress shown at that moment.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        guard.clock->advanceMs(50); // the progress is told on the run's clock
        if (ProgressPanel* shown = openPanel<ProgressPanel>())
            shares << shown->share();
    });
    ticker.start(10);
    EXPECT_EQ(restoreOutcome(), QStringLiteral("恢复成功!"));
    ticker.stop();

    EXPECT_GT(ticks, 3) << "the window's event loop turned while the rows were written";
    // Progress never runs backwards. The next check also asks for at least one value strictly
    // between 0 and 1, as a bar that only jumped from empty to full would be sorted too.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_TRUE(
        std::any_of(shares.begin(), shares.end(), [](double share) { return share > 0 && share < 1; }));
    const QStringList titles = savedTitles();
    // The 1000 restored sessions and the one that was there before. A restore adds to the history
    // and does not replace it.
    ASSERT_EQ(titles.size(), 1001);
    EXPECT_EQ(titles.first(), QStringLiteral("备份会话 1000"));
    EXPECT_EQ(titles.last(), QStringLiteral("已有的"));

    // A file that is not a backup ends with the reason, and nothing changes.
    QFile broken(folder.filePath(QStringLiteral("broken.fdbk")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Valid JSON whose only session has nothing but an id, so it is the content that is refused
    // and not the syntax.
    broken.write(R"({"sessions":[{"id":1}],"messages":[]})");
    broken.close();
    picker->file = broken.fileName();
    menu.restore();
    confirmPanel();
    // Only the beginning is compared, since the reason follows it.
    EXPECT_TRUE(restoreOutcome().startsWith(QStringLiteral("恢复失败: ")));
    EXPECT_EQ(savedTitles(), titles);
}

TEST_F(BackupMenuTest, IOSHasNoBackupEntry)
{
    HistoryBkPopMenu desktop(chat);
    const QStringList cloud{QStringLiteral("备份到云端"), QStringLiteral("从云端恢复"),
                            QStringLiteral("云端备份设置")};
    EXPECT_EQ(desktop.entries(), (QStringList{QStringLiteral("备份数据"), QStringLiteral("恢复数据"),
                                              QStringLiteral("清空历史")} +
                                  cloud + QStringList{QStringLiteral("每日自动快照")}));
    services.platform.os = OperatingSystem::IOS;
    // A second menu made after the switch, so each list of entries belongs to one system. The
    // phone lacks only “备份数据” and can still restore, clear and use the cloud entries.
    HistoryBkPopMenu phone(chat);
    EXPECT_EQ(phone.entries(), (QStringList{QStringLiteral("恢复数据"), QStringLiteral("清空历史")} + cloud +
                                QStringList{QStringLiteral("每日自动快照")}));
}

TEST_F(BackupMenuTest, TheDailySnapshotEntryShowsAndTurnsTheChoice)
{
    HistoryBkPopMenu menu(chat);
    // The entry as the opened menu shows it.
    const auto dailyEntry = [&menu]() -> QAction* {
        // Opens the menu anew for each call, because the check mark has to reflect the choice as
        // it is at that moment. Null if no menu opened or the entry is missing.
        menu.click();
        auto* opened = qobject_cast<QMenu*>(ContextMenuController::instance().current());
        if (!opened)
            return nullptr;
        for (QAction* action : opened->actions())
            if (action->text() == QStringLiteral("每日自动快照"))
                return action;
        return nullptr;
    };
    // Each round checks the state and then turns it: on, off, on. The third turn leaves it off,
    // which the last line confirms.
    for (const bool expected : {true, false, true}) {
        SCOPED_TRACE(expected);
        QAction* daily = dailyEntry();
        ASSERT_NE(daily, nullptr);
        EXPECT_TRUE(daily->isCheckable());
        EXPECT_EQ(daily->isChecked(), expected);
        // A preference that was never stored counts as on, so the first round passes without one
        // being written.
        EXPECT_EQ(services.platform.preferences->getBool(prefkeys::kSnapshotsEnabled).value_or(true),
                  expected);
        daily->trigger();
        QCoreApplication::processEvents();
        ContextMenuController::instance().hide();
    }
    EXPECT_FALSE(menu.dailySnapshots());
}

} // namespace
} // namespace fenx::ui

namespace fenx::ui {
namespace {

using HistorySearchTest = ChatHistoryTest;

TEST_F(HistorySearchTest, TheSearchFieldFindsOldAnswersAndOpensThemAtTheMessage)
{
    saveConversation(QStringLiteral("算法笔记"),
                     {QStringLiteral("讲讲快速排序"), QStringLiteral("再讲讲归并")});
    saveConversation(QStringLiteral("Python"), {QStringLiteral("How does binary search work?")});
    // Left unsaved, so the search has to look into the running conversation as well as the saved
    // ones.
    chat.askSystem(QStringLiteral("当前会话里的冒泡排序"));
    ChatHistory* history = openHistory();

    struct Case {
        const char* name;
        QString query;
        QStringList titles; // of the sessions found, in order
    };
    // The test did not name this conversation, so the title is read from the state instead of
    // being written out.
    const QString current = chat.state().sessions.first().title;
    const Case cases[] = {
        {"a Chinese substring, the current conversation included",
         QStringLiteral("排序"),
         {current, QStringLiteral("算法笔记"), QStringLiteral("算法笔记")}},
        {"an English word in any case",
         QStringLiteral("BINARY search"),
         {QStringLiteral("Python"), QStringLiteral("Python")}},
        {"a title", QStringLiteral("算法笔"), {QStringLiteral("算法笔记")}},
        {"nothing", QStringLiteral("100%_"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history->searchField()->setText(c.query);
        history->search();
        QStringList titles;
        // One title for each hit, not for each session. “排序” gives “算法笔记” twice because the
        // question and the answer that repeats it both contain the word.
        for (const SearchHit& hit : history->results()->results())
            titles << hit.sessionTitle;
        EXPECT_EQ(titles, c.titles);
    }

    // Typing searches after a pause in typing.
    history->searchField()->setText(QStringLiteral("归"));
    // With a pause of P, the first text is P - 1 old when the second replaces it. After another P
    // - 1 nothing has been searched, although 2P - 2 have passed since the first. One more
    // millisecond completes the pause of the second text.
    guard.clock->advanceMs(ChatHistory::kSearchPauseMs - 1);
    history->searchField()->setText(QStringLiteral("归并"));
    guard.clock->advanceMs(ChatHistory::kSearchPauseMs - 1);
    EXPECT_TRUE(history->results()->results().isEmpty()) << "a key within the pause starts it over";
    guard.clock->advanceMs(1);
    ASSERT_EQ(history->results()->results().size(), 2) << "the question and its answer";
    const SearchHit hit = history->results()->results().first();
    // The hit must name a message, not only a session, for the page to open at that place.
    ASSERT_TRUE(hit.messageId.has_value());
    // The snippet carries the position and length of its matches. Cutting out the first one has to
    // give back the searched word.
    EXPECT_EQ(hit.snippet.text.mid(hit.snippet.matches.first().start, hit.snippet.matches.first().length),
              QStringLiteral("归并"));
    QTest::mouseClick(history->results()->viewport(), Qt::LeftButton, {},
                      history->results()->rowRect(0).center());
    QCoreApplication::processEvents();
    auto* page = qobject_cast<HistoryChat*>(navigator->top());
    ASSERT_NE(page, nullptr);
    // Both questions with their answers: the whole conversation is opened, not only the message
    // that was found.
    EXPECT_EQ(page->messages().size(), 4);

    history->searchField()->clear();
    history->search();
    EXPECT_EQ(history->list()->sessions().size(), 2) << "an empty field shows the sessions again";
}

TEST_F(HistorySearchTest, ASessionIsExportedAsMarkdownWhereTheUserChooses)
{
    services.platform.os = OperatingSystem::Linux;
    auto picker = std::make_shared<test::FakeFilePicker>();
    services.platform.filePicker = picker;
    QTemporaryDir folder;
    saveConversation(QStringLiteral("导出/测试"), {QStringLiteral("问题一")});
    HistoryChat page(holders(), chat.state().sessions.at(1));

    page.menu()->exportMarkdown();
    // The picker has no file set yet, which stands for a user who closed it. That is neither a
    // success nor an error, so no notice appears.
    EXPECT_TRUE(notifier->notices.isEmpty()) << "a cancelled pick writes nothing";

    picker->file = folder.filePath(QStringLiteral("会话"));
    page.menu()->exportMarkdown();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("导出成功!"));
    // The session's title contains a slash. In a suggested file name it would be taken for a
    // folder, so it must not appear there.
    EXPECT_FALSE(picker->suggested.contains(QLatin1Char('/')));
    // The chosen name had no ending, and “.md” has been added to it.
    QFile written(folder.filePath(QStringLiteral("会话.md")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              MarkdownExport::sessionMarkdown(chat.state().sessions.at(1), page.messages()));

    // The folder “missing” does not exist, so the file cannot be opened for writing and the export
    // has to report a failure.
    picker->file = folder.filePath(QStringLiteral("missing/会话.md"));
    page.menu()->exportMarkdown();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("导出失败，请检查文件夹的写入权限"));
}

} // namespace
} // namespace fenx::ui
