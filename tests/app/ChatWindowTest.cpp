/*
 * Runs the program end to end in a real window: asking a question, closing a run early, private
 * mode, signing in, and the life of one account from registration to deletion. Each test builds a
 * BlocWrapper over the fixture's window and services, reaches the pages through its navigator, and
 * checks both the widgets and the state of the blocs. What one run leaves for the next travels
 * through the shared services, which is how a short-lived AppWriterRepository can prepare an
 * account before the window's run begins. Results arrive through the event loop, so a step that
 * depends on the service is waited for before its outcome is read.
 */
#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "app/AppStartRelation.h"
#include "app/BlocWrapper.h"
#include "app/MyApp.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "storage/LocalDb.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/Routes.h"
#include "ui/kit/TapArea.h"
#include "ui/settings/ConfigField.h"
#include "ui/settings/ConfigInput.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/signin/AuthButton.h"
#include "ui/signin/CountDownButton.h"
#include "ui/signin/LoginPage.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/PwgLoginPage.h"
#include "ui/signin/RegisterPage.h"
#include "ui/signin/ResetPwdPage.h"
#include "ui/signin/ServerChecker.h"
#include "ui/user/UserAccountPage.h"
#include "ui/user/UserChangeNamePage.h"
#include "ui/user/UserPage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using namespace fenx;

namespace {

// The whole program in a window over the local service, driven as a person would.
class ChatWindow : public test::AppWindowTest {
protected:
    // The window is shown before a test builds its BlocWrapper, so the pages are laid out in a
    // visible window of fixed size. The base SetUp has to come first, because it puts this window
    // and the test's settings into the services that the run receives.
    void SetUp() override
    {
        AppWindowTest::SetUp();
        window.resize(1100, 760);
        window.show();
    }

    // Waits until the root's top page is a T.
    template <typename T>
    static T* waitForPage(BlocWrapper& root, int ms = 20000)
    {
        // The predicate assigns page on each poll, so the value left after the last poll is the
        // result. A top page of another type gives null, and so does a timeout; nothing fails
        // here, and the caller has to check the pointer.
        T* page = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] { return (page = qobject_cast<T*>(root.view().navigator()->top())) != nullptr; }, ms));
        return page;
    }

    // Clicks only when the box is not yet accepted, so a page that already carries the agreement
    // keeps it. The click goes to the corner at (1, 1), whereas QTest would otherwise aim at the
    // widget's centre.
    static void accept(ui::ServerChecker* agreement)
    {
        if (!agreement->accepted())
            QTest::mouseClick(agreement, Qt::LeftButton, {}, QPoint(1, 1));
    }

    // Signs in with the password from the landing page; the home shell once there.
    static ui::DeskNavigation* signInWithPassword(BlocWrapper& root, const QString& phone,
                                                  const QString& password)
    {
        // The landing page must be on top, or become so, before anything else happens: a caller
        // coming from a sign-out can call this at once, but one with another page above the
        // landing page has to pop it first.
        auto* landing = waitForPage<ui::LoginPage>(root);
        EXPECT_NE(landing, nullptr);
        if (!landing)
            return nullptr;
        landing->signInLink()->click();
        auto* page = waitForPage<ui::PwgLoginPage>(root, 5000);
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        page->phone()->setText(phone);
        page->password()->setText(password);
        accept(page->agreement());
        page->loginButton()->click();
        // Both conditions are needed, since private mode shows the home shell to a visitor too.
        // The outcome is discarded, so after a timeout the caller gets whatever home finds, and a
        // non-null shell does not by itself prove that the account is signed in.
        static_cast<void>(QTest::qWaitFor(
            [&] { return home(root) != nullptr && !root.userBloc().state().isVisitor(); }, 20000));
        return home(root);
    }

    // Opens the account page from the user page of shell and confirms the dialog its button opens.
    static void leaveThroughTheAccountPage(ui::DeskNavigation* shell, bool deleteIt)
    {
        // The user page must be the top of the user pages, so anything opened above it has to be
        // popped before this helper is called. The casts follow the clicks without a wait and rely
        // on the pages being opened within the click.
        shell->navigationBar()->tile(2)->click();
        auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
        ASSERT_NE(userPage, nullptr);
        QTest::mouseClick(userPage->header(), Qt::LeftButton);
        auto* account = qobject_cast<ui::UserAccountPage*>(shell->userPages()->top());
        ASSERT_NE(account, nullptr);
        (deleteIt ? account->deleteButton() : account->signOutButton())->click();
        // The dialog is looked up among the account page's descendants right after the click. A
        // failed ASSERT here leaves this helper but not the calling test, which goes on to its own
        // check for the landing page.
        ui::AlertConformDialog* dialog = account->findChild<ui::AlertConformDialog*>();
        ASSERT_NE(dialog, nullptr);
        dialog->confirmButton()->click();
    }
};

} // namespace

TEST_F(ChatWindow, AQuestionTypedInTheWindowIsAnsweredAndStored)
{
    {
        // The inner block destroys this repository before the window's run starts, so the two do
        // not overlap. The sign-in it leaves in the services is what takes the next run to the
        // home shell instead of the landing page.
        AppWriterRepository earlierRun{services};
        registerFresh(earlierRun);
    }
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    // The shell can be on screen while the user state still says visitor, so the sign-in gets its
    // own wait before the question is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root.userBloc().state().isVisitor(); }, 10000));
    ui::DeskNavigation* shell = home(root);
    ui::ChatInput* input = shell->findChild<ui::ChatInput*>();
    ASSERT_NE(input, nullptr);

    input->field()->setFocus();
    input->field()->insertPlainText(QStringLiteral("你好，请介绍一下你自己"));
    QTest::keyClick(input->field(), Qt::Key_Return);

    AiChatBloc& chat = root.aiChatBloc();
    // Reads the list afresh on each poll. While the question is the last message the type test
    // fails, and an answer still in progress fails the status test, so this turns true once a
    // finished answer stands at the end.
    const auto answered = [&] {
        const QList<Message>& messages = chat.state().messages.messages();
        return !messages.isEmpty() && messages.last().type == kMessageTypeAnswer &&
               messages.last().status == MsgStatus::success;
    };
    ASSERT_TRUE(QTest::qWaitFor(answered, 20000))
        << chat.state().messages.messages().last().content.toStdString();
    // Copied out of the state, so the list and the database are compared with one fixed text.
    const Message answer = chat.state().messages.messages().last();
    EXPECT_FALSE(answer.content.isEmpty());
    EXPECT_TRUE(input->field()->toPlainText().isEmpty());

    // The list shows it, and the database holds question and answer.
    ui::MessageListView* list = shell->findChild<ui::MessageListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->messages().last().content, answer.content);
    const QList<MessagePo> rows = root.services().database.messageDao().search(chat.currentSessionId());
    // At least two rows, not exactly two, so the session may hold earlier messages. The pair is
    // counted from the end: with three rows the question is expected at index 1 and the answer at
    // index 2.
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[rows.size() - 2].content, QStringLiteral("你好，请介绍一下你自己"));
    EXPECT_EQ(rows.last().content, answer.content);
}

TEST_F(ChatWindow, ARunThatEndsBeforeItsWindowTakesItsPagesWithIt)
{
    {
        AppWriterRepository earlierRun{services};
        registerFresh(earlierRun);
    }
    // Held by pointer so that the test can end the run while the fixture's window still exists.
    auto root =
        std::make_unique<BlocWrapper>(services.platform, services.settings, services.notifier, &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(*root) != nullptr; }, 20000));
    // The user page reports its views through the run's services.
    home(*root)->navigationBar()->tile(2)->click();
    ASSERT_NE(qobject_cast<ui::UserPage*>(home(*root)->userPages()->top()), nullptr);

    // Destroys the run with the user page still open. The window outlives it, and finding no MyApp
    // among the window's children shows that the view went with the run instead of staying behind
    // without its services.
    root.reset();
    EXPECT_EQ(window.findChild<MyApp*>(), nullptr);
    window.hide();
}

TEST_F(ChatWindow, WithoutASignInTheWindowOpensOnTheSignInPageAndThePrivateModeLeadsToTheKeyHint)
{
    // No account is registered beforehand, which is why this run opens on the landing page.
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    const auto landing = [&] { return qobject_cast<ui::LoginPage*>(root.view().navigator()->top()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return landing() != nullptr; }, 20000));
    ASSERT_NE(landing()->privateModeLink(), nullptr);
    landing()->privateModeLink()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    const QList<Message>& messages = root.aiChatBloc().state().messages.messages();
    // The wait is on the count alone; the check after it then requires the key hint to be the last
    // message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 5000));
    EXPECT_EQ(messages.last().content,
              QStringLiteral("当前你处于私有模式，需要密钥才能对话，点击 这里 配置。"));
    EXPECT_TRUE(root.userBloc().state().isVisitor());
}

TEST_F(ChatWindow, ARegisteredUserSignsInFromTheLandingPageWithThePasswordAndComesHome)
{
    // Drawn here because the same number is registered, typed into the sign-in page and compared
    // with the username at the end.
    const QString phone = freshPhone();
    {
        AppWriterRepository earlierRun{services};
        earlierRun.initAppWriter();
        ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
            QCoro::waitFor(earlierRun.registerByPhone(QString(), phone, QStringLiteral("secret123")))));
        // Without this sign-out the window's run would find the account signed in and go home, as
        // in the tests above, and never show the landing page.
        QCoro::waitFor(earlierRun.signOut());
    }
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    ui::Navigator* navigator = root.view().navigator();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::LoginPage*>(navigator->top()) != nullptr; }, 20000));
    qobject_cast<ui::LoginPage*>(navigator->top())->signInLink()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::PwgLoginPage*>(navigator->top()) != nullptr; }, 5000));
    auto* page = qobject_cast<ui::PwgLoginPage*>(navigator->top());
    page->phone()->setText(phone);
    page->password()->setText(QStringLiteral("secret123"));
    QTest::mouseClick(page->agreement(), Qt::LeftButton, {}, QPoint(1, 1));
    page->loginButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root.userBloc().state().isVisitor(); }, 10000));
    EXPECT_EQ(root.userBloc().state().performance->username, phone);
}

TEST_F(ChatWindow, APersonRegistersPaysForAnAnswerRenamesSignsOutResetsThePasswordAndDeletesTheAccount)
{
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    UserBloc& user = root.userBloc();
    // Adds both kinds of coin, so a charge is noticed whichever one it is taken from. With 100 in
    // coin and 20 in coinVip it gives 120, while the label on the user page is compared with coin
    // alone, as " 100". It reads performance, so it is called here only while an account is signed
    // in.
    const auto balance = [&] { return user.state().performance->coin + user.state().performance->coinVip; };

    // Registration with the code the service sent.
    auto* landing = waitForPage<ui::LoginPage>(root);
    ASSERT_NE(landing, nullptr);
    landing->registerButton()->click();
    auto* registration = waitForPage<ui::RegisterPage>(root, 5000);
    ASSERT_NE(registration, nullptr);
    const QString phone = freshPhone();
    registration->phone()->setText(phone);
    // Waited for to the end, so that the service has issued the code before it is asked for it.
    QCoro::waitFor(registration->requestCode());
    const QString code = service->smsCodeFor(phone);
    ASSERT_EQ(code.size(), 6) << notifier->notices.join(QLatin1Char('|')).toStdString();
    registration->code()->setText(code);
    registration->password()->setText(QStringLiteral("secret123"));
    registration->repeated()->setText(QStringLiteral("secret123"));
    accept(registration->agreement());
    registration->registerButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr && !user.state().isVisitor(); }, 20000))
        << notifier->notices.join(QLatin1Char('|')).toStdString();
    ui::DeskNavigation* shell = home(root);

    // The balance on the user page.
    shell->navigationBar()->tile(2)->click();
    auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
    ASSERT_NE(userPage, nullptr);
    // Taken before the question is asked, as the reference for the charge. It has to be above
    // zero, or the later wait for a smaller balance would prove little.
    const qint64 before = balance();
    ASSERT_GT(before, 0);
    EXPECT_EQ(userPage->findChild<QLabel*>(QStringLiteral("coin"))->text(),
              QStringLiteral(" ") + QString::number(user.state().performance->coin));

    // One answer, paid for.
    shell->navigationBar()->tile(0)->click();
    ui::ChatInput* input = shell->findChild<ui::ChatInput*>();
    input->field()->setFocus();
    input->field()->insertPlainText(QStringLiteral("一句话介绍快速排序"));
    QTest::keyClick(input->field(), Qt::Key_Return);
    // The charge serves as the sign that the answer is over: the status on the next lines is read
    // without a further wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return balance() < before; }, 20000)) << "the answer is charged";
    const QList<Message>& messages = root.aiChatBloc().state().messages.messages();
    EXPECT_EQ(messages.last().status, MsgStatus::success);
    EXPECT_EQ(userPage->findChild<QLabel*>(QStringLiteral("coin"))->text(),
              QStringLiteral(" ") + QString::number(user.state().performance->coin))
        << "the user page follows the balance";

    // A new name.
    shell->navigationBar()->tile(2)->click();
    QTest::mouseClick(userPage->header(), Qt::LeftButton);
    auto* account = qobject_cast<ui::UserAccountPage*>(shell->userPages()->top());
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account->nameRow(), Qt::LeftButton);
    auto* naming = qobject_cast<ui::UserChangeNamePage*>(shell->userPages()->top());
    ASSERT_NE(naming, nullptr);
    naming->nameInput()->field()->setText(QStringLiteral("排序爱好者"));
    naming->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return user.state().performance->username == QStringLiteral("排序爱好者"); }, 10000));
    // The naming page and the account page were opened above the user page; these pops bring the
    // user page back to the top, where leaveThroughTheAccountPage expects it.
    shell->userPages()->pop();
    shell->userPages()->pop();

    // Signing out leads back to the landing page; the password signs in again.
    leaveThroughTheAccountPage(shell, false);
    ASSERT_NE(waitForPage<ui::LoginPage>(root), nullptr);
    EXPECT_TRUE(user.state().isVisitor());
    // The shell is taken anew after each sign-in, because signing out replaced the home shell with
    // the landing page. Pointers found in the earlier shell, such as userPage and input, are not
    // used past this point.
    shell = signInWithPassword(root, phone, QStringLiteral("secret123"));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(user.state().performance->username, QStringLiteral("排序爱好者"));

    // A forgotten password is reset with a code, and the new one signs in.
    leaveThroughTheAccountPage(shell, false);
    waitForPage<ui::LoginPage>(root)->signInLink()->click();
    auto* passwordPage = waitForPage<ui::PwgLoginPage>(root, 5000);
    ASSERT_NE(passwordPage, nullptr);
    passwordPage->findChild<QPushButton*>(QStringLiteral("toReset"))->click();
    auto* reset = waitForPage<ui::ResetPwdPage>(root, 5000);
    ASSERT_NE(reset, nullptr);
    reset->phone()->setText(phone);
    // Not asked of the code button here: a sign-in resets the count-down, but a tick already waiting
    // counts on from 59, so within a second of the sign-in the button may be on or off.
    QCoro::waitFor(reset->requestCode());
    // Read after the request has finished, since this number was already sent a code at
    // registration.
    const QString resetCode = service->smsCodeFor(phone);
    reset->code()->setText(resetCode);
    reset->password()->setText(QStringLiteral("changed456"));
    reset->repeated()->setText(QStringLiteral("changed456"));
    QCoro::waitFor(reset->change());
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("修改密码成功!"));
    root.view().navigator()->pop(); // back to the landing page
    shell = signInWithPassword(root, phone, QStringLiteral("changed456"));
    ASSERT_NE(shell, nullptr);

    // Deleting the account: nobody signs in with it any more.
    leaveThroughTheAccountPage(shell, true);
    ASSERT_NE(waitForPage<ui::LoginPage>(root), nullptr);
    EXPECT_TRUE(user.state().isVisitor());
    // A separate repository over the same services tries the sign-in without the window. It uses
    // the password set last, because the first one would be refused even if the account still
    // existed and the check would then show nothing.
    AppWriterRepository other{services};
    other.initAppWriter();
    EXPECT_FALSE(std::holds_alternative<AuthSuccess>(
        QCoro::waitFor(other.authByUsername(QStringLiteral("changed456"), other.phoneEmail(phone)))));
}
