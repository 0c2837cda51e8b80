/*
 * Runs the desktop shell inside a navigator on top of the chat fixture and checks what a person
 * would see: dialogs, the select mode, the help drawer, page tiles and the placing of widgets.
 * Tests change the conversation through the chat object or press the shell's widgets, then read
 * the result from entries(), the navigator's top page or widget geometry. Effects that arrive
 * through the event loop are awaited with a time limit. A second fixture adds a long, scrolled-up
 * conversation for the tests about scrolling.
 */
#include "account/AuthBloc.h"
#include "conversation/ChatFixture.h"
#include "support/FakeWindowManager.h"
#include "support/NetworkIdle.h"
#include "support/RecordingAnalytics.h"
#include "texts/SystemMessageTable.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/SwitchRow.h"
#include "ui/help/HelpQuestionPanel.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/Routes.h"
#include "ui/kit/WindowButtons.h"
#include "ui/picture/ChatPaintPage.h"
#include "ui/settings/DeskSetting.h"
#include "ui/settings/KeySettingModalPopup.h"
#include "ui/shell/DeskActions.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/shell/EndDrawer.h"
#include "ui/shell/LeftNavigationBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

// Looks below each visible top-level widget for a T and returns the first one found, or null when
// there is none. findChild searches descendants only, so a T that is itself a top-level window is
// not found.
template <typename T>
T* openPanel()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            if (auto* panel = top->findChild<T*>())
                return panel;
    return nullptr;
}

// Closes the visible dialogs, then runs the pending deferred deletions at once, so that a later
// openPanel cannot come upon a dialog that is only waiting to be deleted.
void closeDialogs()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("QDialog"))
            top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The desktop home over the local service: navigator, shell, a signed-in user with coins.
class DeskShellTest : public test::ChatFixture {
protected:
    // Shared with the services, so the test can read the recorded events after the shell has sent
    // them.
    std::shared_ptr<test::RecordingAnalytics> analytics = std::make_shared<test::RecordingAnalytics>();
    std::unique_ptr<Navigator> navigator;
    AuthBloc auth{appWriter};
    DisplaySettings display{*services.platform.preferences, nullptr};
    // Not owned here: SetUp hands it to the navigator, and it must not be used once the navigator
    // is reset.
    DeskNavigation* shell = nullptr;

    void SetUp() override
    {
        ChatFixture::SetUp();
        // Replaced before the shell is built, so the shell starts out with the recorder in place.
        services.platform.analytics = analytics;
        navigator = std::make_unique<Navigator>();
        navigator->resize(1100, 760);
        shell = new DeskNavigation(ChatContentPage::Holders{chat, user, logic, appWriter, display},
                                   UserHolders{user, chat, logic, auth, appWriter, display, {}, {}});
        navigator->push(NoAnimRouter(shell));
        navigator->show();
    }
    void TearDown() override
    {
        closeDialogs();
        // The navigator is declared before auth and display and would otherwise outlive them.
        // Resetting it here destroys the pages while the objects they were given by reference
        // still exist.
        navigator.reset();
        ChatFixture::TearDown();
    }

    DeskActions* actions() const { return shell->actions(); }
};

TEST_F(DeskShellTest, ClearIsInertWithOnlySystemTextsAndRefusedWhileAnAnswerIsInProgress)
{
    chat.system(QStringLiteral("欢迎"));
    EXPECT_FALSE(actions()->clearButton()->isEnabled());
    chat.askSystem(QStringLiteral("一个问题"));
    EXPECT_TRUE(actions()->clearButton()->isEnabled());

    // A waiting answer as the last message is what makes the conversation count as unfinished.
    chat.lastMessageSave(Message::answer(MsgStatus::waiting));
    const int before = entries().size();
    actions()->clearButton()->click();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("当前有未完成的对话，请先停止发送或等待！"));
    // The refusal is a notice alone: no confirmation dialog opens and the number of entries stays
    // the same.
    EXPECT_EQ(openPanel<MessagePanel>(), nullptr);
    EXPECT_EQ(entries().size(), before);
}

TEST_F(DeskShellTest, TheClearDialogClearsOrOffersToSave)
{
    services.platform.os = OperatingSystem::Android; // analytics are sent from phones
    chat.askSystem(QStringLiteral("要清掉的问题"));
    chat.system(QStringLiteral("回答"));

    actions()->clearButton()->click();
    auto* panel = openPanel<MessagePanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->otherButton(), nullptr);
    EXPECT_EQ(panel->otherButton()->text(), QStringLiteral("保存"));
    panel->otherButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return openPanel<MessageInputDialog>() != nullptr; }, 2000))
        << "保存 opens the save-conversation dialog";
    // The name field starts out with the text of the question, not with that of the reply.
    EXPECT_EQ(openPanel<MessageInputDialog>()->field()->text(), QStringLiteral("要清掉的问题"));
    closeDialogs();
    EXPECT_EQ(entries().size(), 2) << "nothing is cleared by saving's dialog alone";

    actions()->clearButton()->click();
    // Looked up again, since the dialogs have been closed in the meantime and the earlier pointer
    // may no longer be valid.
    panel = openPanel<MessagePanel>();
    ASSERT_NE(panel, nullptr);
    panel->confirmButton()->click();
    // The button goes inert when only system texts remain, so its state tells when the clearing
    // has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions()->clearButton()->isEnabled(); }, 2000));
    for (const Message& message : entries())
        EXPECT_EQ(message.type, kMessageTypeSystem) << "only the greeting is left";
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("clean@chatpage_online")));
}

TEST_F(DeskShellTest, SelectModeCountsAndRendersTheSelectionAsA360WidePicture)
{
    chat.askSystem(QStringLiteral("第一问"));
    chat.system(QStringLiteral("第一答"));
    chat.askSystem(QStringLiteral("第二问"));
    chat.select(entries()[0]);
    // Selecting toggles a message. Choosing entry 0 gives 1/20, choosing it again leaves none, and
    // entries 2 and 1 then give 2/20.
    EXPECT_EQ(actions()->cancelSelectButton()->text(), QStringLiteral("(1/20) 取消选择"));
    EXPECT_TRUE(actions()->cancelSelectButton()->isVisible());
    EXPECT_FALSE(actions()->clearButton()->isVisible());

    // Choosing the only message again leaves nothing to render: "生成图片" does nothing.
    chat.select(entries()[0]);
    ASSERT_TRUE(chat.state().selectMode);
    actions()->pictureButton()->click();
    // A depth of 1 means that the shell is still the only page.
    EXPECT_EQ(navigator->depth(), 1);

    // Chosen out of conversation order, the later entry first.
    chat.select(entries()[2]);
    chat.select(entries()[1]);
    EXPECT_EQ(actions()->cancelSelectButton()->text(), QStringLiteral("(2/20) 取消选择"));
    actions()->pictureButton()->click();
    auto* page = qobject_cast<ChatPaintPage*>(navigator->top());
    ASSERT_NE(page, nullptr);
    // The width is 360 logical pixels in device pixels, rounded down: a ratio of 1.25 gives 450, a
    // ratio of 1.5 gives 540.
    EXPECT_EQ(page->image().width(), qFloor(360 * actions()->devicePixelRatioF()));
    EXPECT_TRUE(chat.state().selectMode) << "select mode lasts while the picture is shown";
    ASSERT_TRUE(navigator->pop());
    // Closing the picture ends the select mode, but not necessarily before pop returns, hence the
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.state().selectMode; }, 2000));

    // The other way out of the select mode: the cancel button ends it at once and brings the clear
    // button back.
    chat.select(entries()[0]);
    actions()->cancelSelectButton()->click();
    EXPECT_FALSE(chat.state().selectMode);
    EXPECT_TRUE(actions()->clearButton()->isVisible());
}

TEST_F(DeskShellTest, AHelpQuestionIsShownLocallyAndAPromptIsAsked)
{
    signIn();
    // The prompt at the end is really sent, and a question without coins would be refused.
    setBalances(100000, 0);
    chat.system(QStringLiteral("欢迎"));
    shell->openHelp();
    ASSERT_TRUE(shell->drawer()->isOpen());
    auto* panel = qobject_cast<HelpQuestionPanel*>(shell->drawer()->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tabs()->tabText(0), QStringLiteral("预置示例"));
    EXPECT_EQ(panel->tabs()->tabText(1), QStringLiteral("社区问答"));
    ASSERT_FALSE(panel->entries(1).isEmpty()) << "the built-in texts hold community questions";
    // A copy, because picking the question closes the drawer that holds the panel.
    const QAData question = panel->entries(1).first();
    QListWidget* questions = panel->list(1);
    EXPECT_EQ(questions->item(0)->text(), question.question + QStringLiteral("  →"));

    const int before = entries().size();
    // Emitted by hand, so the test does not depend on where the row is drawn.
    emit questions->itemClicked(questions->item(0));
    EXPECT_FALSE(shell->drawer()->isOpen()) << "picking closes the drawer";
    ASSERT_EQ(entries().size(), before + 2);
    EXPECT_EQ(entries()[before].type, kMessageTypeAsk);
    EXPECT_EQ(entries()[before].content, question.question);
    EXPECT_EQ(entries()[before + 1].type, kMessageTypeSystem);
    EXPECT_EQ(entries()[before + 1].content, question.answer);
    // An answer that was requested by mistake would arrive late, so the count is compared again
    // only after the network has gone quiet.
    ASSERT_TRUE(test::waitForRequestsToEnd(services.network));
    EXPECT_EQ(entries().size(), before + 2) << "nothing is asked";

    // The last field decides: true sends the second text as a question to the service, false shows
    // both texts locally as a question and its answer.
    shell->useHelpEntry(QAData{QStringLiteral("写诗"), QStringLiteral("写一首关于春天的诗"), true});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The status is checked too, because an answer entry can exist while it is still
            // waiting.
            return entries().last().type == kMessageTypeAnswer &&
                   entries().last().status == MsgStatus::success;
        },
        10000));
    // The entry before the answer holds the prompt's full text, not its short title.
    EXPECT_EQ(entries()[entries().size() - 2].content, QStringLiteral("写一首关于春天的诗"));
}

TEST_F(DeskShellTest, TilesSwitchPagesAndTheSelectedTileIgnoresTaps)
{
    LeftNavigationBar* bar = shell->navigationBar();
    EXPECT_EQ(bar->tile(0)->text(), QStringLiteral("对话"));
    EXPECT_EQ(bar->tile(1)->text(), QStringLiteral("设置"));
    EXPECT_EQ(bar->width(), 60);

    QTest::mouseClick(bar->tile(1), Qt::LeftButton);
    EXPECT_EQ(shell->current(), 1);
    EXPECT_NE(qobject_cast<DeskSetting*>(shell->pages()->currentWidget()), nullptr);
    EXPECT_FALSE(actions()->isVisible()) << "the chat actions belong to the chat page";
    // A second click would normally uncheck a checkable button, which would leave no tile
    // selected.
    QTest::mouseClick(bar->tile(1), Qt::LeftButton);
    EXPECT_EQ(shell->current(), 1);
    EXPECT_TRUE(bar->tile(1)->isChecked()) << "the selected tile stays selected";

    QTest::mouseClick(bar->tile(0), Qt::LeftButton);
    EXPECT_EQ(shell->current(), 0);
    EXPECT_TRUE(actions()->isVisible());
    EXPECT_FALSE(bar->tile(1)->isChecked());
}

TEST_F(DeskShellTest, TheNoKeyHintOpensTheKeyPopup)
{
    chat.sayNoKey();
    // The signal is emitted by hand: what is checked is that the shell reacts to it, not the click
    // on the hint itself.
    emit shell->chatPage()->content()->keySettingRequested();
    auto* popup = navigator->findChild<KeySettingModalPopup*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
}

} // namespace
} // namespace fenx::ui

namespace fenx::ui {
namespace {

class DeskShellLayoutTest : public DeskShellTest {
protected:
    MessageListView* list() const { return shell->chatPage()->content()->list(); }

    // A conversation long enough to scroll, with the view scrolled to its top.
    void scrolledUpConversation()
    {
        // Thirty rounds add sixty entries, each reply repeating its text twenty times to make the
        // rows tall.
        for (int i = 0; i < 30; ++i) {
            chat.askSystem(QStringLiteral("问题 %1").arg(i));
            chat.system(QStringLiteral("回答 %1").arg(i).repeated(20));
        }
        // The list follows the chat with a delay; scrolling before it has caught up would act on a
        // shorter list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list()->messages().size() == entries().size(); }, 3000));
        list()->verticalScrollBar()->setValue(0);
        // If everything fitted into the view, its top would also be its bottom, and the tests that
        // scroll down would prove nothing.
        ASSERT_FALSE(list()->atBottom());
    }
};

// The switches stay above the question box, however many lines it has grown to, and stay pressable.
TEST_F(DeskShellLayoutTest, TheSwitchesStayClearOfTheGrowingQuestionBox)
{
    AiChatPage* page = shell->chatPage();
    ChatInput* input = page->input();
    SwitchRow* switches = page->switches();
    for (const int lines : {1, 4, 10, 30}) {
        SCOPED_TRACE(lines);
        input->field()->setPlainText(QStringList(lines, QStringLiteral("一行字")).join(u'\n'));
        // The new text only queues layout work. It has to be delivered before the positions are
        // read, or they would be those of the previous round.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Both rectangles are mapped into the page's coordinates, since the two widgets need not
        // share a parent.
        const QRect box(input->mapTo(page, QPoint(0, 0)), input->size());
        const QRect row(switches->mapTo(page, QPoint(0, 0)), switches->size());
        EXPECT_FALSE(row.intersects(box))
            << "switches " << row.y() << "-" << row.bottom() << ", box from " << box.y();
        QPushButton* context = switches->button(QStringLiteral("上下文"));
        const QPoint centre = context->mapTo(page, context->rect().center());
        // childAt returns the topmost widget at a point, so anything covering the switch would be
        // returned in its place.
        EXPECT_EQ(page->childAt(centre), context) << "nothing lies over the switch";
    }
}

// What arrives is brought into view even when the user had scrolled up: a help question with its answer,
// and a question refused for coins with its refusal.
TEST_F(DeskShellLayoutTest, NewEntriesAreBroughtIntoView)
{
    signIn();
    scrolledUpConversation();
    shell->useHelpEntry(
        QAData{QStringLiteral("什么是上下文？"), QStringLiteral("上下文就是之前的对话记录。"), false});
    // Both conditions are needed: the list must have received the new entries, and it must have
    // scrolled to them.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list()->messages().size() == entries().size() && list()->atBottom(); }, 3000))
        << "the help answer";
    const int last = int(entries().size()) - 1;
    EXPECT_TRUE(list()->viewport()->rect().contains(list()->itemRect(last)));
    // The answer has to be visible in full, while part of the question above it is enough.
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->itemRect(last - 1)));

    setBalances(0, 0);
    // Back to the top, because the help answer has left the view at the bottom and the next check
    // would pass without any scrolling.
    list()->verticalScrollBar()->setValue(0);
    ChatInput* input = shell->chatPage()->input();
    input->field()->setPlainText(QStringLiteral("没有铎值的问题"));
    QTest::keyClick(input->field(), Qt::Key_Return);
    // The refusal is recognised by how its text begins, and the question it refuses stays just
    // before it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return entries().last().content.startsWith(QStringLiteral("当前铎值不足")); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list()->messages().size() == entries().size() && list()->atBottom(); }, 3000))
        << "the refusal";
    const int refusal = int(entries().size()) - 1;
    EXPECT_EQ(entries()[refusal - 1].content, QStringLiteral("没有铎值的问题"));
    EXPECT_TRUE(list()->viewport()->rect().contains(list()->itemRect(refusal)));
    EXPECT_TRUE(list()->viewport()->rect().contains(list()->itemRect(refusal - 1))) << "the question stays";
}

// A page over the whole window (the message details) ends its bar with the window's buttons; pages
// inside the shell leave them to the top bar.
TEST_F(DeskShellLayoutTest, TheDetailPageLeavesTheWindowButtonsInReach)
{
    // Installed after the shell was built but before the detail page opens, so that page finds a
    // window manager.
    services.platform.windowManager = std::make_shared<test::FakeWindowManager>(navigator.get());
    openMessageDetail(services, shell->chatPage(),
                      Message::answer(MsgStatus::success, QStringLiteral("回答")),
                      QStringLiteral("chatpage_online"));
    auto* page = qobject_cast<MessageDetailPage*>(navigator->top());
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    auto* buttons = page->findChild<WindowButtons*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->isVisible());
    for (QToolButton* button :
         {buttons->minimizeButton(), buttons->maximizeButton(), buttons->closeButton()}) {
        // Each button's centre must lie within the window and be the topmost widget there, so it
        // can really be pressed.
        const QPoint centre = button->mapTo(navigator.get(), button->rect().center());
        EXPECT_TRUE(navigator->rect().contains(centre));
        EXPECT_EQ(navigator->childAt(centre), button);
    }
    // Measures the gap between the right edge of the buttons and that of the window: at a width of
    // 1100 they must end at 1080 or beyond.
    EXPECT_LE(navigator->width() - buttons->mapTo(navigator.get(), QPoint(buttons->width(), 0)).x(), 20)
        << "at the window's right end";
    navigator->pop();

    // The shell's own pages sit under its top bar, which holds the buttons.
    const QList<CustomAppBar*> inShell = shell->findChildren<CustomAppBar*>();
    for (CustomAppBar* bar : inShell) {
        // Hidden pages and bars without window buttons are passed over.
        if (bar->isVisible() && bar->windowButtons()) {
            EXPECT_FALSE(bar->windowButtons()->isVisible());
        }
    }
}

} // namespace
} // namespace fenx::ui
