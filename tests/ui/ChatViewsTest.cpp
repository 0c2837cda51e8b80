/*
 * Exercises the views around a chat against the fixture's chat and user state: the message menu,
 * the detail page, the context indicator, the coin refresh button and the list of a saved session.
 * Pages are opened in a Navigator and operated with simulated input, then judged by their labels,
 * the type of their body widget, the clipboard or the recorded analytics and notices. For long
 * texts the checks also look at how much has been loaded, laid out or built, so they guard the
 * cost of opening a page as well as its content.
 */
#include "conversation/ChatFixture.h"
#include "support/RecordingAnalytics.h"
#include "ui/chat/HistoryChatContentPage.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/MessageMenu.h"
#include "ui/chat/SlicedPlainText.h"
#include "ui/chat/ThrottledIconButton.h"
#include "ui/chat/UseContextIndicator.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Routes.h"
#include "ui/markdown/MarkdownShow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

class ChatViewsTest : public test::ChatFixture {
protected:
    std::shared_ptr<test::RecordingAnalytics> analytics = std::make_shared<test::RecordingAnalytics>();
    // Initialized while the fixture is being constructed, before SetUp() runs, so the preferences
    // must already exist by the time the base constructor is done.
    DisplaySettings display{*services.platform.preferences, nullptr};

    void SetUp() override
    {
        ChatFixture::SetUp();
        // Set after the base set-up, so the recorder replaces whatever analytics that step may
        // have installed.
        services.platform.analytics = analytics;
    }
};

// Collects the entry texts of the menus below the parent and removes those menus. They are deleted
// at once instead of through deleteLater(), so that the next case finds only its own menu.
QStringList menuEntries(QWidget* parent)
{
    QStringList texts;
    const auto menus = parent->findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions())
            texts << action->text();
        menu->close();
        delete menu;
    }
    return texts;
}

// Deletion depends on two conditions. The caller must supply a remove callback, which the saved
// session case lacks, and the message must not be of subtype 200 or 600: those two lose the entry
// even in the live chat, while the system text with subtype 700 keeps it.
TEST_F(ChatViewsTest, TheMenuOffersDeletionOnlyForOrdinaryMessagesOfTheLiveChat)
{
    const QStringList withDelete{QStringLiteral("复制"), QStringLiteral("多选"), QStringLiteral("删除"),
                                 QStringLiteral("消息详情")};
    const QStringList withoutDelete{QStringLiteral("复制"), QStringLiteral("多选"),
                                    QStringLiteral("消息详情")};
    Message spellQuestion = Message::ask(QStringLiteral("写一个计算器"));
    spellQuestion.subType = 200;
    Message spellAnswer = Message::answer(MsgStatus::success, QStringLiteral("代码"));
    spellAnswer.subType = 600;
    const struct {
        const char* name;
        Message message;
        bool live;
        QStringList entries;
    } cases[] = {
        {"question", Message::ask(QStringLiteral("问题")), true, withDelete},
        {"answer", Message::answer(MsgStatus::success, QStringLiteral("回答")), true, withDelete},
        {"system text", Message::system(QStringLiteral("提示"), MsgStatus::success, 700), true, withDelete},
        {"spell question", spellQuestion, true, withoutDelete},
        {"spell answer", spellAnswer, true, withoutDelete},
        {"saved session", Message::ask(QStringLiteral("问题")), false, withoutDelete},
    };
    QWidget parent;
    for (const auto& c : cases) {
        MessageMenuActions actions;
        actions.select = [](const Message&) {};
        if (c.live)
            actions.remove = [](const Message&) {};
        showMessageMenu(services, &parent, c.message, QPoint(100, 100), actions);
        EXPECT_EQ(menuEntries(&parent), c.entries) << c.name;
    }
}

// The menu hangs 20 logical pixels above the pointer, with its left edge at the pointer, wherever the
// pointer is on a window of the screen and whichever entries it has.
TEST_F(ChatViewsTest, TheMenuIsAnchoredTwentyPixelsAboveThePointer)
{
    QWidget window;
    window.resize(900, 660);
    window.show();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    for (const QPoint at : {QPoint(300, 400), QPoint(600, 620), QPoint(100, 250)}) {
        // Without the callback the menu is one entry shorter. The lower edge must stay where it is
        // all the same, so the position has to follow from the menu's actual height.
        for (const bool withDelete : {true, false}) {
            const QPoint pointer = origin + at;
            SCOPED_TRACE(QStringLiteral("%1,%2 %3").arg(at.x()).arg(at.y()).arg(withDelete).toStdString());
            MessageMenuActions actions;
            if (withDelete)
                actions.remove = [](const Message&) {};
            showMessageMenu(services, &window, Message::ask(QStringLiteral("问题")), pointer, actions);
            auto* menu = window.findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->isVisible());
            // Lets pending events take effect before the geometry is read.
            QCoreApplication::processEvents();
            const QRect frame = menu->geometry();
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the
            // pointer at y = 400 that row is 379, and 379 + 1 equals 400 - 20.
            EXPECT_EQ(frame.bottom() + 1, pointer.y() - 20);
            EXPECT_EQ(frame.left(), pointer.x());
            menu->close();
            delete menu;
        }
    }
}

TEST_F(ChatViewsTest, TheDetailPageShowsTheCostAndSwitchesToMarkdown)
{
    services.platform.os = OperatingSystem::Android; // analytics are sent from phones
    Message answer =
        Message::answer(MsgStatus::success, QStringLiteral("看代码```dart\nvoid main() {}\n```"), 2);
    // The cost shown is the answer's own cost times this factor: 2 * 3 gives the 6 expected below.
    answer.multiple = 3;
    Navigator navigator;
    navigator.resize(500, 700);
    navigator.push(NoAnimRouter(new QWidget));
    navigator.show();
    openMessageDetail(services, navigator.top(), answer, QStringLiteral("chatpage_online"));
    auto* page = qobject_cast<MessageDetailPage*>(navigator.top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->costLabel()->text(), QStringLiteral("6"));
    EXPECT_EQ(page->markdownState()->text(), QStringLiteral("未启用"));
    auto* plain = qobject_cast<QPlainTextEdit*>(page->body());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->toPlainText(), answer.content);

    // The click goes to the column around the label, so the whole column has to react and not just
    // the text.
    QWidget* markdownColumn = page->markdownState()->parentWidget();
    QTest::mouseClick(markdownColumn, Qt::LeftButton);
    EXPECT_TRUE(page->markdown());
    EXPECT_EQ(page->markdownState()->text(), QStringLiteral("启用"));
    // body() is asked again after the switch because the page then has a different widget as its
    // body; the earlier plain text pointer is not used any more.
    EXPECT_NE(qobject_cast<MarkdownShow*>(page->body()), nullptr);
    QTest::mouseClick(markdownColumn, Qt::LeftButton);
    EXPECT_FALSE(page->markdown());
    // One event for switching on and one for switching off. The second event checked below ends in
    // the source name that was passed to openMessageDetail().
    EXPECT_EQ(analytics->events.count(QStringLiteral("show_markdown@double_click")), 2);
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("double_click@chatpage_online")));
}

TEST_F(ChatViewsTest, ALongAnswerOpensAtOnceAndReadsWhole)
{
    QString content;
    // size() counts UTF-16 units, not bytes. Each pass adds two lines of a little over 40 units
    // together, which makes roughly 7,000 passes and 14,000 lines.
    for (int i = 0; content.size() < 300 * 1024; ++i)
        content += QStringLiteral("第 %1 行：\tdef f(x):\n    return x * 2  # 注释\n").arg(i);
    // Added without a line break, so the document's last block is this text and not an empty one.
    content += QStringLiteral("最后一行");
    Navigator navigator;
    navigator.resize(600, 700);
    navigator.push(NoAnimRouter(new QWidget));
    navigator.show();
    openMessageDetail(services, navigator.top(), Message::answer(MsgStatus::success, content),
                      QStringLiteral("chatpage_online"));
    auto* page = qobject_cast<MessageDetailPage*>(navigator.top());
    ASSERT_NE(page, nullptr);
    auto* plain = qobject_cast<SlicedPlainText*>(page->body());
    ASSERT_NE(plain, nullptr);
    // repaint() paints synchronously and does not run the event loop, so the view is inspected
    // after its first frame with the rest of the text still outstanding.
    navigator.repaint();
    EXPECT_FALSE(plain->complete()) << "the rest comes in between frames";
    EXPECT_GT(plain->laidOutBlocks(), 0);
    EXPECT_LT(plain->laidOutBlocks(), 100) << "only what is in view is laid out";

    // Keyboard selection of the first line, then select-all, copy exactly what they select.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(plain, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(plain, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("第 0 行：\tdef f(x):"));
    QTest::keyClick(plain, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(plain, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), content) << "select-all takes in the rest first";

    // Moving to the end shows the end of the text.
    QTest::keyClick(plain, Qt::Key_End, Qt::ControlModifier);
    navigator.repaint();
    EXPECT_EQ(plain->textCursor().block().text(), QStringLiteral("最后一行"));
    // cursorRect() is in viewport coordinates, so lying inside the viewport's rectangle means the
    // last line can be seen.
    EXPECT_TRUE(plain->viewport()->rect().contains(plain->cursorRect()));
    EXPECT_EQ(plain->verticalScrollBar()->value(), plain->verticalScrollBar()->maximum());
    // About 14,000 blocks put this limit near 3,600. Jumping to the end by laying out everything
    // above it would go far beyond that.
    EXPECT_LT(plain->laidOutBlocks(), plain->document()->blockCount() / 4)
        << "the middle was not laid out on the way";

    // The markdown switch is as quick: only the blocks in view are built.
    QTest::mouseClick(page->markdownState()->parentWidget(), Qt::LeftButton);
    auto* markdown = qobject_cast<MarkdownShow*>(page->body());
    ASSERT_NE(markdown, nullptr);
    EXPECT_LT(markdown->builtBlockCount(), markdown->blockCount());
}

// The page is neither shown nor scrolled here, so loading must finish on the event loop alone,
// which qWaitFor() keeps running.
TEST_F(ChatViewsTest, ALongAnswerComesInOnItsOwn)
{
    const QString content = QStringLiteral("一行文字\n").repeated(20000);
    MessageDetailPage page(services, Message::answer(MsgStatus::success, content));
    auto* plain = qobject_cast<SlicedPlainText*>(page.body());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->complete());
    EXPECT_TRUE(QTest::qWaitFor([plain] { return plain->complete(); }));
    EXPECT_EQ(plain->toPlainText(), content);
}

TEST_F(ChatViewsTest, TheContextIndicatorNamesModeCountAndModel)
{
    // Computes the text afresh from the current states at each call, so it can serve as the
    // expected value after any change.
    const auto text = [&] { return UseContextIndicator::textFor(services, chat.state(), user.state()); };
    EXPECT_EQ(text(), QStringLiteral("上下文 ✘ | GPT3.5"));
    EXPECT_EQ(UseContextIndicator::colorFor(user.state()), QColor(0x8A, 0x8F, 0x99));

    signIn();
    // Sets the context size to 2. One question gives a count of 1, the system message adds
    // nothing, and three questions are capped at 2.
    chat.updateConfig(2, std::nullopt, std::nullopt, 0.7);
    chat.askSystem(QStringLiteral("一"));
    chat.system(QStringLiteral("提示不算"));
    // Toggled only when off, since an unconditional call would switch the context off if it was
    // already on.
    if (!user.state().useContext)
        user.toggleUseContext();
    EXPECT_EQ(text(), QStringLiteral("上下文(1条) ✔ | GPT3.5"));
    chat.askSystem(QStringLiteral("二"));
    chat.askSystem(QStringLiteral("三"));
    EXPECT_EQ(text(), QStringLiteral("上下文(2条) ✔ | GPT3.5")) << "no more than the context size";
    EXPECT_EQ(UseContextIndicator::colorFor(user.state()), QColor(0x67, 0x3A, 0xB7));

    user.toggleUseApp();
    EXPECT_TRUE(text().startsWith(QStringLiteral("dudo | ")));

    // The label follows the switches.
    UseContextIndicator indicator(chat, user);
    EXPECT_EQ(indicator.text(), text());
    user.toggleUseApp();
    EXPECT_EQ(indicator.text(), QStringLiteral("上下文(2条) ✔ | GPT3.5"));
}

TEST_F(ChatViewsTest, TheCoinRefreshAcceptsOnePressInFiveSeconds)
{
    signIn();
    setBalances(10, 20);
    // The fixture's clock is moved by hand, so the five seconds need not really pass.
    auto* clock = guard.clock.get();
    ThrottledIconButton button(user);
    button.show();
    // The shown balance is stale; a refresh reads the backend's.
    UserBloc::UserChanges stale;
    // Differs from the 10 set as the balance above, so a refresh that took place can be told from
    // one that did not.
    stale.coin = 1;
    user.updateUser(stale);

    button.press();
    EXPECT_TRUE(button.isLoading());
    // This 5000 limits the wait in real milliseconds and has nothing to do with the throttle
    // interval.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button.isLoading(); }, 5000));
    EXPECT_EQ(user.state().performance->coin, 10);
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("更新成功!"));

    user.updateUser(stale);
    // Tests both sides of the limit: 4999 ms after the accepted press is refused, 4999 + 1 = 5000
    // is accepted. The refused press therefore must not restart the interval, or the third one
    // would be refused too.
    clock->advanceMs(4999);
    button.press();
    EXPECT_FALSE(button.isLoading()) << "a second press within five seconds does nothing";
    EXPECT_EQ(user.state().performance->coin, 1);
    clock->advanceMs(1);
    button.press();
    EXPECT_TRUE(button.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button.isLoading(); }, 5000));
    EXPECT_EQ(user.state().performance->coin, 10);
}

TEST_F(ChatViewsTest, ASavedSessionListHandsSelectionToItsCallerAndOpensEveryDetail)
{
    Message spellAnswer = Message::answer(MsgStatus::success, QStringLiteral("<html>代码</html>"));
    spellAnswer.subType = 600;
    // Declared before the navigator and so destroyed after it, because the page's callback writes
    // into this list by reference.
    QList<Message> picked;
    auto* history = new HistoryChatContentPage(
        services, display, {Message::ask(QStringLiteral("问")), spellAnswer},
        [&](const Message& message) { picked << message; }, false);
    Navigator navigator;
    navigator.resize(600, 500);
    navigator.push(NoAnimRouter(history));
    navigator.show();
    // Lets the list settle after being shown, before item rectangles are taken from it.
    QCoreApplication::processEvents();

    const QRect answerRect = history->list()->itemRect(1);
    QTest::mouseDClick(history->list()->viewport(), Qt::LeftButton, {}, answerRect.center());
    EXPECT_NE(qobject_cast<MessageDetailPage*>(navigator.top()), nullptr)
        << "a saved session opens the detail of a generated answer too";
    // Brings the list back to the top, as the next click is meant for it.
    navigator.pop();

    // Turns selection on with nothing selected yet. A click on a message then reaches the caller's
    // callback, which receives the message itself.
    history->setSelection({}, true);
    QTest::mouseClick(history->list()->viewport(), Qt::LeftButton, {}, history->list()->itemRect(0).center());
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().content, QStringLiteral("问"));
}

} // namespace
} // namespace fenx::ui
