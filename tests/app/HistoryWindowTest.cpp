/*
 * Drives the saved conversations end to end through the real window: asking, saving, renaming,
 * reopening, searching, exporting, backing up, clearing and restoring. The fixture hands the
 * services a file picker before the program starts, and each test then steers the file dialogs by
 * changing what that picker answers. Both tests are one long story, so later steps rest on the
 * titles, row order, files and open pages that earlier ones left. Some steps are checked straight
 * after the call, while those that end later on the event loop are waited for with a time limit.
 */
#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "app/BlocWrapper.h"
#include "app/MyApp.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "storage/LocalDb.h"
#include "support/BackupToEnd.h"
#include "support/DialogFilePicker.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/history/ChatHistory.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/history/HistoryChat.h"
#include "ui/history/HistoryPopMenu.h"
#include "ui/history/SearchResultView.h"
#include "ui/history/SessionListView.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/shell/DeskActions.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/user/UserPage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace fenx;

namespace {

// The saved conversations in the whole program over the local service, driven as a person would.
class HistoryWindow : public test::AppWindowTest {
protected:
    // The services hold this same object, so setting file or folder here between two steps changes
    // what the running program is given next.
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    QTemporaryDir files;

    // The picker must be in the services before a test calls startSignedIn. The window is shown at
    // a fixed size because the tests click at the centres of rows that the views have laid out.
    void SetUp() override
    {
        AppWindowTest::SetUp();
        services.platform.filePicker = picker;
        window.resize(1100, 760);
        window.show();
    }
    // The controller is one instance for the whole process, so a menu left open would outlast the
    // test. It is hidden while the window still stands, before the base class tears down.
    void TearDown() override
    {
        ui::ContextMenuController::instance().hide();
        AppWindowTest::TearDown();
    }

    // Clicks the confirm button of the open MessagePanel and runs the pending events, so that what
    // the click queued is handled before this returns. A missing panel marks the test as failed
    // but ends only this helper, not the caller.
    static void confirm()
    {
        auto* panel = openPanel<ui::MessagePanel>();
        ASSERT_NE(panel, nullptr);
        panel->confirmButton()->click();
        QCoreApplication::processEvents();
    }

    // Saves the chat page's conversation under title through the bar's save button.
    static void save(ui::DeskNavigation* shell, const QString& title)
    {
        shell->findChild<ui::DeskActions*>()->saveButton()->click();
        auto* dialog = openPanel<ui::MessageInputDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(title);
        dialog->saveButton()->click();
        QCoreApplication::processEvents();
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // names.
    static QStringList titles(const ui::ChatHistory* history)
    {
        QStringList shown;
        for (const SessionPo& session : history->list()->sessions())
            shown << session.title;
        return shown;
    }

    // Gives an empty string before the first notice, so a comparison fails as a plain mismatch
    // instead of reading the last item of an empty list.
    QString lastNotice() const { return notifier->notices.isEmpty() ? QString() : notifier->notices.last(); }
};

} // namespace

TEST_F(HistoryWindow, APersonSavesFindsRenamesReusesSearchesExportsBacksUpClearsAndRestoresConversations)
{
    // This local owns the program, and it is destroyed when the test body ends, before TearDown.
    // The references and pointers taken from it below are good only until then.
    const std::unique_ptr<BlocWrapper> run = startSignedIn();
    // A fatal assertion inside startSignedIn leaves only that function, so the test has to stop
    // here itself before it dereferences run.
    ASSERT_FALSE(HasFailure());
    BlocWrapper& root = *run;
    ui::DeskNavigation* shell = home(root);
    AiChatBloc& chat = root.aiChatBloc();

    // Two conversations, saved.
    const QString firstAnswer = ask(shell, chat, QStringLiteral("快速排序是怎么工作的？")).content;
    // A search word is cut from the middle of this answer further down. With 8 characters the cut
    // is mid(2, 4), which lies wholly inside the text.
    ASSERT_GE(firstAnswer.size(), 8);
    save(shell, QStringLiteral("排序"));
    const QString secondQuestion = QStringLiteral("红黑树和 AVL 树有什么区别？");
    ask(shell, chat, secondQuestion);
    save(shell, QStringLiteral("树"));
    ASSERT_TRUE(chat.state().realMessages().isEmpty()) << "saving starts a new conversation";

    // Found in the history, on the user page.
    ui::ChatHistory* history = openHistory(shell);
    ASSERT_NE(history, nullptr);
    // The conversation saved last comes first: 树 is row 0 and 排序 is row 1. The rename and the
    // reopening below pick their rows by these numbers.
    EXPECT_EQ(titles(history), (QStringList{QStringLiteral("树"), QStringLiteral("排序")}));

    // Renamed through the right-click menu.
    ui::SessionListView* list = history->list();
    const QPoint second = list->rowRect(1).center();
    // The event carries the same point twice, in viewport and in screen coordinates. sendEvent
    // delivers it before returning, so the menu can be asked for at once.
    QContextMenuEvent click(QContextMenuEvent::Mouse, second, list->viewport()->mapToGlobal(second));
    QCoreApplication::sendEvent(list->viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(ui::ContextMenuController::instance().current());
    ASSERT_NE(menu, nullptr);
    // The entry is taken by its position, so the rename entry has to stay first in this menu.
    menu->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    auto* rename = openPanel<ui::MessageInputDialog>();
    ASSERT_NE(rename, nullptr);
    rename->field()->setText(QStringLiteral("排序笔记"));
    rename->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles(history).contains(QStringLiteral("排序笔记")); }, 5000));

    // The other one reopened and put back on the chat page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<ui::HistoryChat*>(shell->userPages()->top()) != nullptr; }, 5000));
    auto* reopened = qobject_cast<ui::HistoryChat*>(shell->userPages()->top());
    reopened->menu()->useConversation();
    confirm();
    QStringList onChatPage;
    for (const Message& message : chat.state().realMessages())
        onChatPage << message.content;
    // Guards the call to first() below, which needs a list with at least one item.
    ASSERT_FALSE(onChatPage.isEmpty());
    EXPECT_EQ(onChatPage.first(), secondQuestion);
    shell->userPages()->pop();
    // The history page may come back on top only after pop() has returned, so the test waits for
    // it before using its search field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->userPages()->top() == history; }, 5000));

    // A word of the old answer finds it, and the result opens the session at that message.
    const QString word = firstAnswer.mid(firstAnswer.size() / 2 - 2, 4).trimmed();
    history->searchField()->setText(word);
    history->search();
    const QList<SearchHit>& hits = history->results()->results();
    // The title must already be the new one, which shows that search results follow a rename. A
    // hit without a messageId is passed over, because the click has to lead to a message.
    const auto hit = std::find_if(hits.begin(), hits.end(), [&](const SearchHit& found) {
        return found.sessionTitle == QStringLiteral("排序笔记") && found.messageId;
    });
    ASSERT_NE(hit, hits.end()) << word.toStdString();
    // The position of a hit in the results is also its row in the view, so the distance from
    // begin() gives the row to click.
    QTest::mouseClick(history->results()->viewport(), Qt::LeftButton, {},
                      history->results()->rowRect(int(hit - hits.begin())).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<ui::HistoryChat*>(shell->userPages()->top()) != nullptr; }, 5000));
    auto* found = qobject_cast<ui::HistoryChat*>(shell->userPages()->top());
    EXPECT_TRUE(std::any_of(found->messages().begin(), found->messages().end(),
                            [&](const Message& message) { return message.content == firstAnswer; }));

    // Exported as Markdown where the person chooses.
    picker->file = files.filePath(QStringLiteral("排序笔记.md"));
    found->menu()->exportMarkdown();
    EXPECT_EQ(lastNotice(), QStringLiteral("导出成功!"));
    QFile markdown(*picker->file);
    ASSERT_TRUE(markdown.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(markdown.readAll());
    EXPECT_TRUE(written.startsWith(QStringLiteral("# 排序笔记")));
    EXPECT_TRUE(written.contains(firstAnswer));
    shell->userPages()->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->userPages()->top() == history; }, 5000));
    // Searches again with an empty field, so that the old word is no longer in force when the list
    // is backed up and compared.
    history->searchField()->clear();
    history->search();

    // Backed up, cleared, restored.
    picker->folder = files.path();
    history->backupMenu()->doBackUp();
    {
        // The watch is set up before the confirmation that starts the backup, so that an end
        // reached during the click is not missed.
        test::BackupEndWatch ended(chat);
        confirm();
        ASSERT_TRUE(ended.wait());
    }
    EXPECT_EQ(lastNotice(), QStringLiteral("备份成功!"));
    // The backup lands in a subfolder of the folder that was picked. There must be exactly one
    // file, because the restore below takes the first name.
    const QStringList backups = QDir(files.filePath(QStringLiteral("芬铎备份"))).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // Taken before the clearing, as the list to which the restored one must be equal, order
    // included.
    const QStringList saved = titles(history);

    history->backupMenu()->clearHistory();
    confirm();
    EXPECT_TRUE(titles(history).isEmpty());
    EXPECT_TRUE(history->showsEmptyText());

    // entryList() gives bare file names, so the subfolder is put in front again.
    picker->file = files.filePath(QStringLiteral("芬铎备份/") + backups.first());
    history->backupMenu()->restore();
    confirm();
    // The restore runs on after the confirmation, and the closing of its progress panel marks the
    // end. Only then are the notice and the list read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return openPanel<ui::ProgressPanel>() == nullptr; }, 60000));
    EXPECT_EQ(lastNotice(), QStringLiteral("恢复成功!"));
    EXPECT_EQ(titles(history), saved);
    // The same word must be found again, which shows that the messages came back and not just the
    // session titles.
    history->searchField()->setText(word);
    history->search();
    EXPECT_TRUE(std::any_of(history->results()->results().begin(), history->results()->results().end(),
                            [](const SearchHit& restored) {
                                return restored.sessionTitle == QStringLiteral("排序笔记") &&
                                       restored.messageId;
                            }));
}

// The entries that open a file dialog, picked with the mouse. The dialogs are real, so their nested event
// loops run while the menu or panel that offered the entry is closing.
TEST_F(HistoryWindow, MenuEntriesThatOpenAFileDialogLeaveTheWindowWorking)
{
    // Takes the place of the picker that SetUp put in, and does so before startSignedIn.
    auto dialogs = std::make_shared<test::DialogFilePicker>();
    services.platform.filePicker = dialogs;
    const std::unique_ptr<BlocWrapper> run = startSignedIn();
    ASSERT_FALSE(HasFailure());
    BlocWrapper& root = *run;
    ui::DeskNavigation* shell = home(root);
    AiChatBloc& chat = root.aiChatBloc();
    const QString answer = ask(shell, chat, QStringLiteral("快速排序是怎么工作的？")).content;
    save(shell, QStringLiteral("排序"));

    ui::ChatHistory* history = openHistory(shell);
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history->list()->viewport(), Qt::LeftButton, {}, history->list()->rowRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<ui::HistoryChat*>(shell->userPages()->top()) != nullptr; }, 5000));
    auto* session = qobject_cast<ui::HistoryChat*>(shell->userPages()->top());

    // Markdown, cancelled and then written.
    dialogs->answer.reset();
    clickMenuEntry(session->menu(), QStringLiteral("导出 Markdown"));
    // A cancelled export leaves no notice or file to wait for, so the count of dialogs asked for
    // tells that the dialog has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs->asked == 1; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_NE(lastNotice(), QStringLiteral("导出成功!")) << "a cancelled dialog writes nothing";
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    dialogs->answer = files.filePath(QStringLiteral("排序.md"));
    clickMenuEntry(session->menu(), QStringLiteral("导出 Markdown"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastNotice() == QStringLiteral("导出成功!"); }, 5000));
    QFile markdown(*dialogs->answer);
    ASSERT_TRUE(markdown.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(markdown.readAll()).contains(answer));

    // The text share, into a folder.
    QTemporaryDir shared;
    // The share asks for a folder, so the answer is now a directory and not a file path. It is a
    // fresh one, so the count below sees only what the share wrote.
    dialogs->answer = shared.path();
    clickMenuEntry(session->menu(), QStringLiteral("导出分享"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastNotice() == QStringLiteral("保存成功"); }, 5000));
    EXPECT_EQ(QDir(shared.path()).entryList({QStringLiteral("fenx_share_*.txt")}, QDir::Files).size(), 1);
    EXPECT_EQ(shell->userPages()->top(), session) << "the page is still there";

    shell->userPages()->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->userPages()->top() == history; }, 5000));

    // Backed up, cleared and restored through the list's menu and its confirmation panels.
    QTemporaryDir backups;
    dialogs->answer = backups.path();
    clickMenuEntry(history->backupMenu(), QStringLiteral("备份数据"));
    {
        test::BackupEndWatch ended(chat);
        clickConfirm();
        ASSERT_TRUE(ended.wait());
    }
    EXPECT_EQ(lastNotice(), QStringLiteral("备份成功!"));
    EXPECT_EQ(openPanel<ui::ProgressPanel>(), nullptr) << "the progress closes with the backup";
    const QDir backupFolder(backups.filePath(QStringLiteral("芬铎备份")));
    const QStringList written = backupFolder.entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);

    clickMenuEntry(history->backupMenu(), QStringLiteral("清空历史"));
    clickConfirm();
    // Here the menu is clicked with the mouse, and the list is given time to become empty instead
    // of being read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles(history).isEmpty(); }, 5000));

    dialogs->answer = backupFolder.filePath(written.first());
    clickMenuEntry(history->backupMenu(), QStringLiteral("恢复数据"));
    clickConfirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastNotice() == QStringLiteral("恢复成功!"); }, 60000));
    // Exactly one title is expected, so a restore that added the session twice would fail here.
    EXPECT_EQ(titles(history), QStringList{QStringLiteral("排序")});
}
