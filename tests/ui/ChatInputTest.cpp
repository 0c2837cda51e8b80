/*
 * Drives a real chat input widget with simulated keys and mouse clicks and checks what it sends,
 * what it keeps and which warnings it raises. The fixture builds the widget in its desktop or
 * phone form, after putting a recording notifier into the services. Accepted input is then seen
 * through a QSignalSpy on send(), refused input through the notifier's list.
 */
#include "ui/chat/ChatInput.h"
#include "support/ContextGuard.h"
#include "support/RecordingNotifier.h"
#include "ui/chat/SendIcon.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

const QString kBusy = QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！");
const QString kEmpty = QStringLiteral("请先输入信息!");

class ChatInputTest : public ::testing::Test {
protected:
    test::ContextGuard context;
    Services& services = context.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    // Read by the callback that input() hands to the widget. The callback captures the fixture,
    // not the value, so a test can flip the flag after the widget has been built.
    bool busy = false;

    ChatInputTest() { services.notifier = notifier; }

    std::unique_ptr<ChatInput> input(bool desktop)
    {
        auto widget = std::make_unique<ChatInput>(services, desktop, [this] { return busy; });
        widget->resize(600, 60);
        widget->show();
        widget->field()->setFocus();
        return widget;
    }
};

// Text is put in as typed text would arrive (input methods hand over whole characters); keys are pressed.
TEST_F(ChatInputTest, EnterSendsAndControlOrShiftEnterBreaksTheLine)
{
    for (const Qt::KeyboardModifier lineBreak : {Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(lineBreak);
        auto box = input(true);
        QSignalSpy sent(box.get(), &ChatInput::send);
        box->field()->insertPlainText(QStringLiteral("第一行"));
        QTest::keyClick(box->field(), Qt::Key_Return, lineBreak);
        box->field()->insertPlainText(QStringLiteral("第二行"));
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(box->field()->toPlainText(), QStringLiteral("第一行\n第二行"));

        QTest::keyClick(box->field(), Qt::Key_Return);
        // ASSERT instead of EXPECT, because the next line indexes the spy and must not run when
        // nothing was sent.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0][0].toString(), QStringLiteral("第一行\n第二行"));
        EXPECT_TRUE(box->field()->toPlainText().isEmpty()) << "no line break is left behind";

        // The keypad's Enter is Enter too.
        box->field()->insertPlainText(QStringLiteral("b"));
        QTest::keyClick(box->field(), Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[1][0].toString(), QStringLiteral("b"));
        EXPECT_TRUE(notifier->notices.isEmpty());
    }
}

TEST_F(ChatInputTest, TabMovesTheFocusOnInsteadOfTypingATab)
{
    QWidget window;
    auto box = input(true);
    box->setParent(&window);
    auto* next = new QPushButton(QStringLiteral("next"), &window);
    // setParent() hides a widget that was visible, so the window is shown only once both children
    // are in it and brings them up together.
    window.show();
    // hasFocus() holds only inside the active window; without this the focus checks below could
    // fail whatever Tab did.
    QApplication::setActiveWindow(&window);
    box->field()->setFocus();
    box->field()->insertPlainText(QStringLiteral("问题"));
    QTest::keyClick(box->field(), Qt::Key_Tab);
    EXPECT_EQ(box->field()->toPlainText(), QStringLiteral("问题"));
    EXPECT_FALSE(box->field()->hasFocus());
    EXPECT_TRUE(next->hasFocus() || box->sendIcon()->hasFocus()) << "the focus went on to a button";
    box->setParent(nullptr);
}

TEST_F(ChatInputTest, BusyAndEmptyAreRefusedWithTheirWarnings)
{
    auto box = input(true);
    QSignalSpy sent(box.get(), &ChatInput::send);
    QTest::keyClick(box->field(), Qt::Key_Return);
    EXPECT_EQ(notifier->notices, QStringList{kEmpty});

    // Two things change together: the flag answers the callback, while setBusy() tells the widget
    // directly.
    busy = true;
    box->setBusy(true);
    box->field()->insertPlainText(QStringLiteral("还在回答吗"));
    QTest::keyClick(box->field(), Qt::Key_Return);
    EXPECT_EQ(notifier->notices.last(), kBusy);
    EXPECT_EQ(box->field()->toPlainText(), QStringLiteral("还在回答吗")) << "the text is kept";
    // The send button is a spinner without action meanwhile.
    QTest::mouseClick(box->sendIcon(), Qt::LeftButton);
    // Covers all three refused attempts so far: Return on an empty field, Return while busy and
    // the click while busy.
    EXPECT_TRUE(sent.isEmpty());

    busy = false;
    box->setBusy(false);
    QTest::mouseClick(box->sendIcon(), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("还在回答吗"));
    // The send has just emptied the field, so the same click now ends in the empty-input warning.
    QTest::mouseClick(box->sendIcon(), Qt::LeftButton);
    EXPECT_EQ(notifier->notices.last(), kEmpty);
}

TEST_F(ChatInputTest, OnPhonesReturnOnlyBreaksTheLine)
{
    auto box = input(false);
    QSignalSpy sent(box.get(), &ChatInput::send);
    box->field()->insertPlainText(QStringLiteral("a"));
    QTest::keyClick(box->field(), Qt::Key_Return);
    box->field()->insertPlainText(QStringLiteral("b"));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(box->field()->toPlainText(), QStringLiteral("a\nb"));
}

} // namespace
} // namespace fenx::ui
