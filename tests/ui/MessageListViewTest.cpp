#include "ui/chat/MessageListView.h"

#include "support/PaintCounter.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

Message finished(const Message& message)
{
    return message.copyWith({.status = MsgStatus::success});
}

// A conversation of n question/answer pairs with mixed lengths.
QList<Message> conversation(int n)
{
    QList<Message> messages;
    for (int i = 0; i < n; ++i) {
        messages.append(Message::ask(QStringLiteral("问题 %1").arg(i)));
        messages.append(
            Message::answer(MsgStatus::success, QStringLiteral("回答 %1 ").arg(i).repeated(1 + i % 40)));
    }
    return messages;
}

class MessageListViewTest : public ::testing::Test {
protected:
    MessageListView view{MessageListView::Options{}};

    MessageListViewTest()
    {
        // Line breaks and the number of visible items depend on the size, so it is fixed before
        // any messages are set.
        view.resize(800, 600);
        view.show();
    }

    // The centre of a laid-out part of an item, in viewport coordinates.
    QPoint pointIn(int index, const QRectF& part)
    {
        const QRect item = view.itemRect(index);
        // Parts are placed relative to their item vertically but already in viewport coordinates
        // horizontally, so only the item's top is added.
        return (part.center() + QPointF(0, item.top())).toPoint();
    }
};

TEST_F(MessageListViewTest, OnlyWhatIsInViewIsLaidOut)
{
    // These are 10,000 messages. A count below 200 shows that opening at the bottom does not lay
    // out the whole list.
    view.setMessages(conversation(5000));
    EXPECT_TRUE(view.atBottom());
    EXPECT_LT(view.exactLayouts(), 200);
    // Scrolling to the middle lays out the few items found there, not the ones passed.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    EXPECT_LT(view.exactLayouts(), 400);
}

TEST_F(MessageListViewTest, FollowsTheStreamOnlyAtTheBottom)
{
    QList<Message> messages = conversation(50);
    Message answer = Message::answer(MsgStatus::waiting, QStringLiteral("开始"));
    messages.append(answer);
    view.setMessages(messages);
    ASSERT_TRUE(view.atBottom());

    for (int i = 0; i < 5; ++i) {
        answer.content += QStringLiteral("更多的内容，").repeated(30);
        // The grown answer goes back into the list and the whole list is set again, so the view
        // itself has to find out that just the end has changed.
        messages.last() = answer;
        view.setMessages(messages);
        EXPECT_TRUE(view.atBottom()) << "round " << i;
    }

    // The user scrolls up: the growing answer leaves the view where it is.
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() - 600);
    const int held = bar->value();
    // An unchanged bar value alone would not prove that the view stands still: if heights above
    // had changed, item 70 would have moved under it. So its position is compared as well.
    const QRect before = view.itemRect(70);
    for (int i = 0; i < 5; ++i) {
        answer.content += QStringLiteral("更多的内容，").repeated(30);
        messages.last() = answer;
        view.setMessages(messages);
    }
    EXPECT_FALSE(view.atBottom());
    EXPECT_EQ(bar->value(), held);
    EXPECT_EQ(view.itemRect(70).top(), before.top());
}

TEST_F(MessageListViewTest, ButtonsFollowTheMessageAndItsPlace)
{
    const Message question = Message::ask(QStringLiteral("写一个计算器"));
    const Message result =
        Message::answer(MsgStatus::success, QStringLiteral("index.html ..."), 10, {}, 1, {}, kMSTACResult);
    const Message hint =
        Message::system(QStringLiteral("法术雏形已生成！"), MsgStatus::success, kMSTACResultHint);
    const Message plain = Message::answer(MsgStatus::success, QStringLiteral("普通回答"));
    const Message failed = Message::answer(MsgStatus::success, QStringLiteral("法术生成失败，请检查咒语！"),
                                           0, {}, 1, {}, kMSTACResultError);
    auto labels = [&](int index) {
        QStringList texts;
        for (const ItemButton& button : view.itemLayout(index)->buttons)
            texts.append(button.label);
        return texts;
    };

    view.setMessages({question, result, hint});
    EXPECT_EQ(labels(1), (QStringList{"完整预览", "分享", "保存"}));
    EXPECT_EQ(labels(2), QStringList{"新建法术"});
    view.setEnableUserChange(true);
    EXPECT_EQ(labels(1), (QStringList{"完整预览", "分享", "保存", "手动修改"}));

    // A hint that is no longer last loses its button; regeneration only under the last real answer.
    view.setMessages({question, result, hint, question, plain});
    EXPECT_TRUE(labels(2).isEmpty());
    EXPECT_EQ(labels(4), QStringList{"重新生成"});
    EXPECT_EQ(labels(1), (QStringList{"完整预览", "分享", "保存"}));
    view.setMessages({question, plain, question, failed});
    EXPECT_TRUE(labels(1).isEmpty());
    EXPECT_EQ(labels(3), QStringList{"重新生成"});

    QSignalSpy actions(&view, &MessageListView::actionTriggered);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointIn(3, view.itemLayout(3)->buttons[0].rect));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].value<Message>().generateId, failed.generateId);
    EXPECT_EQ(actions[0][1].value<ItemAction>(), ItemAction::Regenerate);

    // A saved session offers none of them.
    MessageListView saved{MessageListView::Options{.live = false}};
    saved.resize(800, 600);
    saved.setMessages({question, result, hint, question, plain});
    EXPECT_TRUE(saved.itemLayout(2)->buttons.isEmpty());
    EXPECT_TRUE(saved.itemLayout(4)->buttons.isEmpty());
}

TEST_F(MessageListViewTest, StopControlAndMenusOfAnswersOnTheirWay)
{
    const Message question = Message::ask(QStringLiteral("你好"));
    Message streaming = Message::answer(MsgStatus::waiting, QStringLiteral("正在回答"));
    view.setMessages({question, streaming});
    const QRect stop = view.stopRect();
    ASSERT_FALSE(stop.isEmpty());
    QSignalSpy actions(&view, &MessageListView::actionTriggered);
    QSignalSpy menus(&view, &MessageListView::contextMenuRequested);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, stop.center());
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0][0].value<Message>().generateId, streaming.generateId);
    EXPECT_EQ(actions[0][1].value<ItemAction>(), ItemAction::Stop);

    auto rightClick = [&](int index) {
        const QPoint at = pointIn(index, view.itemLayout(index)->bubble);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
    };
    rightClick(1);
    EXPECT_TRUE(menus.isEmpty()) << "no menu on an answer on its way";
    rightClick(0);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0][0].value<Message>().generateId, question.generateId);

    view.setMessages({question, streaming.copyWith({.status = MsgStatus::typing})});
    EXPECT_TRUE(view.stopRect().isEmpty()) << "a finished answer has no stop control";
    MessageListView saved{MessageListView::Options{.live = false}};
    saved.resize(800, 600);
    saved.setMessages({question, streaming});
    EXPECT_TRUE(saved.stopRect().isEmpty());
}

// "停止发送" stays where the pointer found it: from the loading bubble through every streamed piece,
// in a short and in a long conversation, and while the user scrolls up to read.
TEST_F(MessageListViewTest, TheStopControlStaysPutWhileTheAnswerStreams)
{
    for (const int earlier : {0, 30}) {
        SCOPED_TRACE(earlier);
        QList<Message> messages = conversation(earlier);
        messages.append(Message::ask(QStringLiteral("请写长一点")));
        Message answer = Message::answer(MsgStatus::start);
        messages.append(answer);
        view.setMessages(messages);
        const QRect stop = view.stopRect();
        ASSERT_FALSE(stop.isEmpty());
        answer = answer.copyWith({.status = MsgStatus::waiting});
        for (int piece = 0; piece < 40; ++piece) {
            answer.content += QStringLiteral("第%1段，更多的内容。\n").arg(piece);
            messages.last() = answer;
            view.setMessages(messages);
            ASSERT_EQ(view.stopRect(), stop) << "piece " << piece;
        }
        view.verticalScrollBar()->setValue(0);
        EXPECT_EQ(view.stopRect(), stop);
        view.scrollToBottom();
    }
}

// The list paints at most once a frame, whatever asks: a change that comes after the frame's paint
// (here the avatar, as the cursor's blink or a scroll would) waits for the frame to end.
TEST_F(MessageListViewTest, ChangesWithinAFramePaintOnceItEnds)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    test::PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    view.setMessages(conversation(3));
    // Posted events only: the frame's timer cannot end the frame here.
    QCoreApplication::sendPostedEvents();
    const int painted = counter.paints;
    ASSERT_GE(painted, 1);
    QPixmap avatar(16, 16);
    avatar.fill(Qt::red);
    view.setUserAvatar(avatar);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter.paints, painted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > painted; }));
}

// On a wide window bubbles stop at a width that reads well; on a narrow one they keep their three
// quarters of the row.
TEST(MessageItemLayout, BubblesStopGrowingOnWideWindows)
{
    const QString longText = QStringLiteral("这是一段很长的回答，用来占满一整行的宽度。").repeated(20);
    const ItemStyle style = ItemStyle::standard(false);
    const Message messages[] = {Message::ask(longText), Message::answer(MsgStatus::success, longText),
                                Message::system(longText, MsgStatus::success)};
    for (const Message& message : messages) {
        SCOPED_TRACE(message.type);
        const ItemLayout wide = layoutItem(message, ItemContext{}, 2000, style);
        EXPECT_LE(wide.bubble.width(), 720);
        EXPECT_GE(wide.bubble.width(), 600) << "a long text still fills the capped width";
        EXPECT_GE(wide.bubble.left(), 0);
        EXPECT_LE(wide.bubble.right(), 2000 - 20);
        const ItemLayout narrow = layoutItem(message, ItemContext{}, 700, style);
        EXPECT_LE(narrow.bubble.width(), (700 - 2 * 20 - 42 - 20) * 3 / 4.0 + 1);
        EXPECT_GE(narrow.bubble.width(), (700 - 2 * 20 - 42 - 20) * 3 / 4.0 - 30);
    }
}

TEST_F(MessageListViewTest, SelectModeDetailAndTyping)
{
    const Message question = Message::ask(QStringLiteral("你好"));
    const Message answer = Message::answer(MsgStatus::success, QStringLiteral("你好！"));
    const Message result =
        Message::answer(MsgStatus::success, QStringLiteral("files"), 10, {}, 1, {}, kMSTACResult);
    view.setMessages({question, answer, result});

    // In the bubble's padding: a double click on the text selects a word instead.
    const auto padding = [&](int index) {
        return QRectF(view.itemLayout(index)->bubble.topLeft(), QSizeF(6, 6));
    };
    QSignalSpy details(&view, &MessageListView::detailRequested);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointIn(1, padding(1)));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointIn(2, padding(2)));
    ASSERT_EQ(details.size(), 1) << "a generated application opens no detail page in the live chat";
    EXPECT_EQ(details[0][0].value<Message>().generateId, answer.generateId);

    view.setSelection({}, true);
    QSignalSpy toggles(&view, &MessageListView::selectToggled);
    QSignalSpy actions(&view, &MessageListView::actionTriggered);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointIn(2, view.itemLayout(2)->buttons[0].rect));
    ASSERT_EQ(toggles.size(), 1) << "in select mode a tap selects, even on a button";
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(view.itemLayout(0)->check.isEmpty());

    view.setSelection({}, false);
    QSignalSpy done(&view, &MessageListView::typeDone);
    view.setMessages({question, Message::answer(MsgStatus::typing, QStringLiteral("完整的回答"))});
    EXPECT_TRUE(done.wait(500));
    view.setMessages({question, finished(Message::answer(MsgStatus::typing, QStringLiteral("完整的回答")))});

    // A system text in "typing" is written out 20 characters at a time, then reported done.
    const Message system = Message::system(QStringLiteral("一").repeated(45), MsgStatus::typing);
    done.clear();
    view.setMessages({system});
    EXPECT_TRUE(done.wait(1000));
    EXPECT_EQ(view.itemLayout(0)->text->text(), system.content);

    // Line breaks of a text are kept.
    view.setMessages({Message::answer(MsgStatus::success, QStringLiteral("第一行\n第二行"))});
    EXPECT_EQ(view.itemLayout(0)->text->lineCount(), 2);
}

} // namespace
} // namespace fenx::ui
