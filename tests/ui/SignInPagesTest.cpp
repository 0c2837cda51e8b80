/*
 * Drives the sign-in, registration, invitation, password reset and landing pages the way a person
 * would, filling fields and pressing buttons, against a local backend. One fixture owns the
 * repository, the two blocs and the holders the pages are built from, so the outcome of a page's
 * request can be read from auth.state(), countDown.state(), the recorded notices or a signal spy.
 * Calls that return a task are awaited with QCoro::waitFor. signIn() and signUp() are plain calls
 * here, so a test that expects success polls the state through signedIn().
 */
#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "remote/AppWriterRepository.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalBackend.h"
#include "ui/signin/LoginPage.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/PreCodePage.h"
#include "ui/signin/PwgLoginPage.h"
#include "ui/signin/RegisterPage.h"
#include "ui/signin/ResetPwdPage.h"
#include "ui/signin/ServerChecker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// The sign-in pages over the local backend, with the notices recorded.
class SignInPages : public test::LocalBackendTest {
protected:
    // Construction follows declaration order: auth takes appWriter, and holders takes both blocs,
    // so a member has to stay below the ones it refers to.
    AppWriterRepository appWriter{services};
    AuthBloc auth{appWriter};
    CountDownBloc countDown{*services.platform.clock};
    SignInHolders holders{services, auth, countDown, appWriter};

    void SetUp() override
    {
        // The base comes first because initAppWriter() works on the services that the base fixture
        // owns.
        LocalBackendTest::SetUp();
        appWriter.initAppWriter();
    }

    bool signedIn()
    {
        // qWaitFor keeps the event loop running while it polls, which lets the reply come in.
        // After 10 seconds it gives up with false, which the callers turn into a fatal failure.
        return QTest::qWaitFor([&] { return std::holds_alternative<AuthSuccess>(auth.state()); }, 10000);
    }
    static void accept(ServerChecker* agreement)
    {
        // The click goes to (1, 1), which lies inside the widget once it has a size. The pages are
        // not shown here, so the tests give the agreement 300 by 20 themselves before they call
        // this.
        if (!agreement->accepted())
            QTest::mouseClick(agreement, Qt::LeftButton, {}, QPoint(1, 1));
    }
};

} // namespace

TEST_F(SignInPages, PasswordSignInWarnsBeforeItSendsAndSignsInWhenTheChecksPass)
{
    const QString phone = freshPhone();
    {
        // The account is made through a second repository in its own scope, so the fixture's auth
        // bloc takes no part in it and is still at AuthInitial when the page is tried.
        AppWriterRepository other{services};
        other.initAppWriter();
        ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
            QCoro::waitFor(other.registerByPhone(QString(), phone, QStringLiteral("secret123")))));
    }
    PwgLoginPage page(holders);
    page.agreement()->resize(300, 20);
    page.signIn();
    // The whole list is compared, so an empty form must give this one notice and not a further one
    // about the password or the agreement.
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("手机号不能为空")});
    page.phone()->setText(phone);
    page.password()->setText(QStringLiteral("secret123"));
    page.signIn();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("请先阅读并同意协议!"));
    // Still the initial state: the missing agreement stopped the attempt before anything reached
    // the bloc.
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(auth.state()));

    accept(page.agreement());
    page.signIn();
    ASSERT_TRUE(signedIn());
    // Signing in also stores the acceptance of the agreement in the preferences.
    EXPECT_EQ(guard.preferences->getBool(prefkeys::kFenxIsAcceptServer), true);
}

TEST_F(SignInPages, RegistrationSendsTheCodeTheBackendSentAndRefusesAnother)
{
    RegisterPage page(holders);
    page.agreement()->resize(300, 20);
    // Fatal, because code() can be null, as the test without SMS codes shows, and it is
    // dereferenced below.
    ASSERT_NE(page.code(), nullptr);
    const QString phone = freshPhone();

    // Ten digits, one short of a mainland mobile number, so the format check answers.
    page.phone()->setText(QStringLiteral("1380013800"));
    QCoro::waitFor(page.requestCode());
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("手机号格式不正确"));

    page.phone()->setText(phone);
    QCoro::waitFor(page.requestCode());
    // A code that was sent starts the countdown in the bloc that the pages share.
    EXPECT_TRUE(std::holds_alternative<CountingDown>(countDown.state()));
    const QString code = service->smsCodeFor(phone);
    ASSERT_EQ(code.size(), 6);

    // Picks six digits that surely differ from the real code: 000000, or 111111 if the backend
    // happened to send 000000.
    const QString wrong =
        code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    page.code()->setText(wrong);
    page.password()->setText(QStringLiteral("secret123"));
    page.repeated()->setText(QStringLiteral("secret123"));
    accept(page.agreement());
    page.signUp();
    // The refusal is already recorded when signUp() returns; no reply is awaited here.
    ASSERT_FALSE(notifier->all.isEmpty());
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Error);
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("验证码错误"));

    // Just the code is corrected. The other fields and the agreement have to keep their values
    // from the refused attempt for this to succeed.
    page.code()->setText(code);
    page.signUp();
    ASSERT_TRUE(signedIn());
}

TEST_F(SignInPages, WithoutSmsCodesTheRegistrationHasNoCodeField)
{
    GlobalRemoteConfig record = *services.remote.current();
    record.enableSMS = false;
    // Installed before the page is built, so that the page is laid out from the changed record.
    services.remote.install(record);
    RegisterPage page(holders);
    page.agreement()->resize(300, 20);
    EXPECT_EQ(page.code(), nullptr);
    EXPECT_EQ(page.codeButton(), nullptr);
    // The form scrolls: its fields sit in the page's scroll area.
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(page.phone()));
    page.phone()->setText(freshPhone());
    page.password()->setText(QStringLiteral("secret123"));
    page.repeated()->setText(QStringLiteral("secret123"));
    accept(page.agreement());
    page.signUp();
    ASSERT_TRUE(signedIn());
}

TEST_F(SignInPages, TheInvitationPageChecksLengthFirstThenAsksTheBackend)
{
    PreCodePage page(holders);
    // The field starts out filled with the pass code of the record.
    EXPECT_EQ(page.code()->text(), services.remote.current()->invitePassCode);
    QSignalSpy next(&page, &PreCodePage::registerRequested);

    // Seven characters, one short of the required eight.
    page.code()->setText(QStringLiteral("FENX202"));
    // A QCoro task runs at once up to its first suspension. Keeping the task instead of awaiting
    // it lets the test look at isBusy() in between.
    auto refused = page.next();
    // No backend call: the page never became busy.
    EXPECT_FALSE(page.isBusy());
    QCoro::waitFor(std::move(refused));
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("请输入 8 位邀请码")});

    // Eight characters pass the length check, so this refusal comes from the backend, and the page
    // must not move on.
    page.code()->setText(QStringLiteral("NOSUCH26"));
    QCoro::waitFor(page.next());
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Error);
    EXPECT_EQ(next.size(), 0);

    page.code()->setText(QStringLiteral("FENX2026"));
    auto checking = page.next();
    EXPECT_TRUE(page.isBusy());
    QCoro::waitFor(std::move(checking));
    EXPECT_FALSE(page.isBusy());
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Success);
    EXPECT_EQ(next.size(), 1);
}

TEST_F(SignInPages, APasswordIsResetWithTheCodeSentAndTheNewPasswordSignsIn)
{
    const QString phone = freshPhone();
    // Registers and signs out again, which leaves an account with the old password and nobody
    // signed in.
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
        QCoro::waitFor(appWriter.registerByPhone(QString(), phone, QStringLiteral("secret123")))));
    QCoro::waitFor(appWriter.signOut());

    ResetPwdPage page(holders);
    QSignalSpy done(&page, &ResetPwdPage::done);
    page.phone()->setText(phone);
    QCoro::waitFor(page.requestCode());
    const QString code = service->smsCodeFor(phone);
    ASSERT_EQ(code.size(), 6);
    page.code()->setText(code);
    page.password()->setText(QStringLiteral("changed456"));
    page.repeated()->setText(QStringLiteral("changed457"));
    QCoro::waitFor(page.change());
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("两次密码输入不一致，请重试!"));
    // The mismatch in the last digit ends the change, and the page does not report itself done.
    EXPECT_EQ(done.size(), 0);

    page.repeated()->setText(QStringLiteral("changed456"));
    QCoro::waitFor(page.change());
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("修改密码成功!"));
    EXPECT_EQ(done.size(), 1);
    EXPECT_TRUE(std::holds_alternative<CountDownInitial>(countDown.state()));

    // Signing in with the new password shows that the backend took the change, which the success
    // notice alone would not prove.
    QCoro::waitFor(auth.add(AuthByUsername{appWriter.phoneEmail(phone), QStringLiteral("changed456")}));
    EXPECT_TRUE(std::holds_alternative<AuthSuccess>(auth.state()));
}

namespace {

struct SwitchableConnectivity final : Connectivity {
    bool online = false;
    bool isOnline() const override { return online; }
};

} // namespace

TEST_F(SignInPages, TheLandingPageNeedsTheNetworkAndOffersThePrivateModeOnlyAtTheRootOffIos)
{
    // The test keeps its own shared pointer, so it can go online later while the platform holds
    // the same object.
    auto connectivity = std::make_shared<SwitchableConnectivity>();
    services.platform.connectivity = connectivity;
    LoginPage root(holders, false);
    QSignalSpy signIn(&root, &LoginPage::signInRequested);
    QSignalSpy registering(&root, &LoginPage::registerRequested);
    root.registerButton()->click();
    root.signInLink()->click();
    // Two presses, two equal notices, and neither signal was emitted.
    EXPECT_EQ(notifier->notices, QStringList(2, QStringLiteral("当前网络连接异常，稍后再试!")));
    EXPECT_EQ(signIn.size() + registering.size(), 0);
    connectivity->online = true;
    root.signInLink()->click();
    root.registerButton()->click();
    EXPECT_EQ(signIn.size(), 1);
    ASSERT_EQ(registering.size(), 1);
    // The signal's argument tells the receiver whether an invitation code is asked for, as the
    // record says.
    EXPECT_EQ(registering[0][0].toBool(), services.remote.current()->enableInviteCode);
    EXPECT_NE(root.privateModeLink(), nullptr);

    // The pages are temporaries, so their link pointers may be compared with null but not
    // followed.
    EXPECT_EQ(LoginPage(holders, true).privateModeLink(), nullptr);
    GlobalRemoteConfig record = *services.remote.current();
    record.isIOS = true;
    services.remote.install(record);
    EXPECT_EQ(LoginPage(holders, false).privateModeLink(), nullptr);
}
