/*
 * Presses keys in the signed-in chat window and checks where the focus goes and what each key
 * does. SetUp brings every test to the same start: an active window, a signed-in program and the
 * opening guide already answered. The tests then cover the Tab ring of the chat page, Escape on
 * whatever lies on top, Enter in the key sheet, and clicks that must leave the focus in the
 * question box. Keys go to the widget that has the focus at that moment, so a focus in the wrong
 * place shows up as a failure.
 */
#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "app/BlocWrapper.h"
#include "chat/AiChatState.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/chat/SendIcon.h"
#include "ui/chat/SwitchRow.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/settings/ConfigField.h"
#include "ui/settings/ConfigInput.h"
#include "ui/settings/KeySettingModalPopup.h"
#include "ui/settings/KeySettingPanel.h"
#include "ui/shell/DeskActions.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/shell/EndDrawer.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/user/UserAccountPage.h"
#include "ui/user/UserPage.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace fenx;

namespace {

// The keyboard of the signed-in chat window, pressed where a real keyboard sends it: at the focus.
class KeyboardWindow : public test::AppWindowTest {
protected:
    // Owns the running program. The shell pointer below belongs to that run and must not be used
    // once root is reset.
    std::unique_ptr<BlocWrapper> root;
    ui::DeskNavigation* shell = nullptr;

    void SetUp() override
    {
        AppWindowTest::SetUp();
        window.resize(1100, 760);
        window.show();
        QApplication::setActiveWindow(&window);
        // Qt reports a focus widget only in the active window, so without this wait focus() could
        // be null and press() would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        root = startSignedIn();
        ASSERT_NE(shell = home(*root), nullptr);
        // The home shell opens with the dudo guide: its one button has the keyboard, and Space answers it.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        // Answering the guide may delete it, so it is held in a QPointer, and the wait below asks
        // isNull() before isVisible().
        const QPointer<QWidget> guide = QApplication::activeModalWidget();
        ASSERT_TRUE(guide->isAncestorOf(focus()));
        press(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guide.isNull() || !guide->isVisible(); }, 2000));
        // The guide was the active window until it closed, so the main window is made active again
        // to get the keyboard back.
        QApplication::setActiveWindow(&window);
    }

    // The program goes first, while the window and services that it uses are still there.
    void TearDown() override
    {
        root.reset();
        AppWindowTest::TearDown();
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // Looks up the focus anew on each call, so after a key that moves the focus the next one goes
    // to the new widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(focus(), nullptr) << "nothing has the keyboard";
        QTest::keyClick(focus(), key, modifiers);
    }
};

} // namespace

TEST_F(KeyboardWindow, TabGoesRoundTheChatPageFromTheQuestionBox)
{
    ui::ChatInput* input = shell->chatPage()->input();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus() == input->field(); }, 2000))
        << "the question box has the keyboard when the chat page opens";
    // The text is there so that a Tab taken as input would change it, which the comparison after
    // the loop would show.
    input->field()->insertPlainText(QStringLiteral("问题"));

    QList<QWidget*> reached;
    // The focus starts on the question box, so the test for an empty list lets the first Tab
    // through. After that the loop ends on coming back to the box, and the limit of 40 stops it if
    // the ring never returns there.
    for (int i = 0; i < 40 && (reached.isEmpty() || focus() != input->field()); ++i) {
        press(Qt::Key_Tab);
        reached << focus();
    }
    EXPECT_EQ(input->field()->toPlainText(), QStringLiteral("问题")) << "Tab typed nothing";
    EXPECT_EQ(reached.last(), input->field()) << "Tab comes round to the question box";
    ui::DeskActions* actions = shell->actions();
    ui::SwitchRow* switches = shell->chatPage()->switches();
    // These controls must be among the widgets reached. Their order is not checked, and other
    // stops between them are allowed.
    const QList<QWidget*> expected{input->sendIcon(),
                                   actions->helpButton(),
                                   actions->shareButton(),
                                   actions->saveButton(),
                                   switches->button(QStringLiteral("上下文")),
                                   shell->navigationBar()->tile(1)};
    for (QWidget* control : expected) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(reached.contains(control)) << control->metaObject()->className() << " "
                                               << control->toolTip().toStdString() << " not reached";
    }
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_NE(focus(), input->field()) << "Shift+Tab goes back";
}

TEST_F(KeyboardWindow, EscapeClosesTheTopPageSheetOrDrawer)
{
    // One way to put something on top, and the test that tells it has gone. A case needs its own
    // closed function when the page under it has to be back on top.
    struct Case {
        const char* what;
        std::function<QPointer<QWidget>()> open; // the page, sheet or drawer now on top
        std::function<bool(QWidget*)> closed;
    };
    ui::Navigator* rootPages = root->view().navigator();
    // Noted before any case runs, so that the message details count as closed only when this very
    // page is on top again.
    const QWidget* homePage = rootPages->top();
    // A null pointer counts as closed, because the widget may be deleted as well as hidden.
    const auto gone = [](QWidget* opened) { return opened == nullptr || !opened->isVisible(); };
    const Case cases[] = {
        {"message details",
         [&] {
             const Message greeting = root->aiChatBloc().state().messages.messages().first();
             ui::openMessageDetail(root->services(), shell->chatPage(), greeting, QStringLiteral("chat"));
             return QPointer<QWidget>(rootPages->top());
         },
         [&](QWidget*) { return rootPages->top() == homePage; }},
        {"key sheet",
         [&] {
             return QPointer<QWidget>(
                 ui::KeySettingModalPopup::show(shell, root->userBloc(), root->aiChatBloc()));
         },
         gone},
        {"help drawer",
         [&] {
             shell->actions()->helpButton()->click();
             return QPointer<QWidget>(shell->drawer());
         },
         gone},
        {"account page",
         [&] {
             // This case ends with the user page showing, so a case added after it would start
             // there and not on the chat page.
             shell->navigationBar()->tile(2)->click();
             auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
             // A fatal assertion cannot be used in a lambda that returns a value, hence the plain
             // expectation followed by the if.
             EXPECT_NE(userPage, nullptr);
             if (userPage)
                 QTest::mouseClick(userPage->header(), Qt::LeftButton);
             return QPointer<QWidget>(qobject_cast<ui::UserAccountPage*>(shell->userPages()->top()));
         },
         [&](QWidget*) { return qobject_cast<ui::UserPage*>(shell->userPages()->top()) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointer<QWidget> opened = c.open();
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(opened->isVisible());
        // The focus may be on the opened widget or on something inside it. With no focus at all
        // isAncestorOf(nullptr) is false, so the check fails and the message says "none".
        ASSERT_TRUE(focus() == opened || opened->isAncestorOf(focus()))
            << "what came on top has the keyboard, not "
            << (focus() ? focus()->metaObject()->className() : "none");
        press(Qt::Key_Escape);
        // The QPointer is read again at each poll, so closed() gets null once the widget has been
        // deleted, not a dangling pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.closed(opened); }, 2000));
    }
}

TEST_F(KeyboardWindow, EnterInTheKeySheetChecksTheKey)
{
    ui::KeySettingModalPopup* sheet =
        ui::KeySettingModalPopup::show(shell, root->userBloc(), root->aiChatBloc());
    ui::ConfigField* field = sheet->panel()->findChild<ui::ConfigField*>();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(focus(), field) << "the sheet's one field has the keyboard";
    QTest::keyClicks(field, QStringLiteral("sk-local-keyboard"));
    press(Qt::Key_Return);
    // The key's status turns to success some time after Enter, so it is polled for up to 10
    // seconds before the stored value is compared.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return root->userBloc().state().aiKeyState.status == KeyStatus::success; }, 10000))
        << "Enter confirmed the key as the button does";
    EXPECT_EQ(root->userBloc().state().aiKeyState.value, QStringLiteral("sk-local-keyboard"));
    // The sheet lives in the test's window, which outlasts the run: it goes with the run.
    const QPointer<ui::KeySettingModalPopup> closing(sheet);
    sheet->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 2000));
}

TEST_F(KeyboardWindow, AClickOnAChipOrIconLeavesTheKeyboardInTheQuestionBox)
{
    ui::ChatInput* input = shell->chatPage()->input();
    ui::SwitchRow* switches = shell->chatPage()->switches();
    input->field()->setFocus();
    // The 上下文 chip is listed twice, so a second click in a row is checked as well.
    for (QWidget* button :
         QList<QWidget*>{switches->button(QStringLiteral("上下文")),
                         switches->button(QStringLiteral("上下文")), shell->actions()->helpButton()}) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->metaObject()->className());
        QTest::mouseClick(button, Qt::LeftButton);
        // The help drawer has the keyboard while it is open and gives it back when it closes.
        if (shell->drawer()->isOpen())
            shell->drawer()->close();
        // Checked without waiting: the focus has to be back by the time the click and the closing
        // of the drawer have returned.
        EXPECT_EQ(focus(), input->field()) << "no focus frame is left on what was clicked";
    }
}

TEST_F(KeyboardWindow, EscapeOnTheBarsLeavesTheUserPageOnTop)
{
    // Saving a nickname disables its field, and Qt passes the keyboard on to the navigation bar.
    shell->navigationBar()->tile(2)->click();
    auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
    ASSERT_NE(userPage, nullptr);
    QTest::mouseClick(userPage->header(), Qt::LeftButton);
    ASSERT_NE(qobject_cast<ui::UserAccountPage*>(shell->userPages()->top()), nullptr);
    // Puts the focus straight on the bar, outside the account page, which is the state described
    // above without saving a nickname.
    shell->navigationBar()->tile(0)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    EXPECT_NE(qobject_cast<ui::UserPage*>(shell->userPages()->top()), nullptr);
    // The first Escape took the account page away. The second finds the user page at the bottom
    // and must not remove it.
    press(Qt::Key_Escape);
    EXPECT_NE(qobject_cast<ui::UserPage*>(shell->userPages()->top()), nullptr)
        << "the user page itself stays";
}
