/*
 * Runs start-up and sign-in against the local service and checks which page each one asks for and
 * what reaches the user's state. Two tests build the whole BlocWrapper and listen to its
 * AppStartRelation. The other two put together by hand just the blocs and the relation they need,
 * act on one bloc and read the effect on another.
 */
#include "AppWindowTest.h"
#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "account/UserBloc.h"
#include "app/AppBloc.h"
#include "app/AppStartRelation.h"
#include "app/AuthRelation.h"
#include "app/BlocWrapper.h"
#include "app/KeySetRelation.h"
#include "chat/OpenAiRepository.h"
#include "conversation/AiChatBloc.h"
#include "storage/LocalDb.h"
#include "support/SignedInUserSetter.h"
#include "ui/kit/Toast.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace fenx;

namespace {

// The application's start and sign-in wiring over the local service.
class SignInWiring : public test::AppWindowTest {
protected:
    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The notices go to the screens' toasts here.
        services.notifier.reset();
    }
};

} // namespace

TEST_F(SignInWiring, AStoredSignInLeadsFromTheSplashToTheHomeShellWithTheUserFilled)
{
    AuthResult signedIn;
    {
        AppWriterRepository earlierRun{services};
        signedIn = registerFresh(earlierRun);
    }
    // The id is emptied before the start, so the later check of user.id() can pass only if the
    // start has filled it again.
    test::SignedInUserSetter::setId(services, QString());

    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    QSignalSpy home(&root.appStartRelation(), &AppStartRelation::homeRequested);
    QSignalSpy signIn(&root.appStartRelation(), &AppStartRelation::signInRequested);
    // QSignalSpy::wait() counts only signals emitted while it waits, so this also needs the home
    // request to come from the event loop, after the constructor of BlocWrapper has returned.
    ASSERT_TRUE(home.wait(20000));
    EXPECT_EQ(signIn.count(), 0);
    EXPECT_EQ(home.first().first().value<AuthResult>().userId, signedIn.userId);
    // The home request may come before the user is loaded, so the fields below are read only once
    // the state is no longer a visitor's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root.userBloc().state().isVisitor(); }, 10000));
    const UserPerformance& user = *root.userBloc().state().performance;
    EXPECT_EQ(user.userId, signedIn.userId);
    EXPECT_EQ(user.username, signedIn.username);
    // The coin balance is expected to equal the sign-in result's roleId.
    EXPECT_EQ(user.coin, signedIn.roleId);
    EXPECT_EQ(root.userBloc().services().user.id(), signedIn.userId) << "the run acts for the restored user";
    // The conversation is loaded and greeted.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return root.aiChatBloc().state().messages.messages().size() == 1; }, 10000));
    EXPECT_EQ(root.aiChatBloc().state().messages.messages().first().type, kMessageTypeSystem);
    // The signed-in start fetched a service key.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root.userBloc().state().serverKeyState.status == KeyStatus::success; }, 10000));
}

TEST_F(SignInWiring, WithoutAStoredSignInTheSplashAsksForTheSignInPageAndTheUserIsAVisitor)
{
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    QSignalSpy signIn(&root.appStartRelation(), &AppStartRelation::signInRequested);
    ASSERT_TRUE(signIn.wait(20000));
    EXPECT_TRUE(root.userBloc().state().isVisitor());
    EXPECT_EQ(root.authBloc().state(), AuthState(AuthInitial{}));
}

TEST_F(SignInWiring, TheSignInScreensShowFailuresAndGoHomeOnSuccess)
{
    AppWriterRepository repository{services};
    AuthBloc auth(repository);
    CountDownBloc countDown(*services.platform.clock);
    UserBloc user(services, repository);
    AiChatBloc chat(services, repository);
    // The relation works through signals of the blocs above, so it must exist before the first
    // event is added, and being declared last it is destroyed before them.
    AuthRelation relation(auth, countDown, user, chat);
    QSignalSpy home(&relation, &AuthRelation::homeRequested);
    ui::Toast::setHost(&window, services.platform.clock);

    const QString phone = freshPhone();
    // QCoro::waitFor runs the event loop until the registration is done, so the home request can
    // be counted at once. The user is filled separately and needs its own wait.
    QCoro::waitFor(auth.add(AuthRegisterByPhone{phone, QStringLiteral("secret-123"), QString(), QString()}));
    ASSERT_EQ(home.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !user.state().isVisitor(); }, 10000));

    // A running countdown gives the later successful sign-in something to reset; the failed one in
    // between must not add a home request.
    countDown.doCountDown();
    QCoro::waitFor(auth.add(AuthByUsername{repository.phoneEmail(phone), QStringLiteral("wrong-pass")}));
    ASSERT_NE(ui::Toast::current(), nullptr);
    EXPECT_EQ(ui::Toast::current()->text(), QStringLiteral("用户名或密码错误!"));
    EXPECT_EQ(home.count(), 1);

    QCoro::waitFor(auth.add(AuthByUsername{repository.phoneEmail(phone), QStringLiteral("secret-123")}));
    EXPECT_EQ(home.count(), 2);
    EXPECT_EQ(countDown.state(), CountDownState(CountDownInitial{}));
}

TEST_F(SignInWiring, AVisitorWhosePrivateKeyWorksChatsWithIt)
{
    AppWriterRepository repository{services};
    UserBloc user(services, repository);
    KeySetRelation relation(user);
    OpenAiRepository client{services};
    // Starting from usePrivateKey false makes the last check show that setKey() itself switched it
    // on.
    user.updateHasKey(false);
    ASSERT_FALSE(user.state().usePrivateKey);
    QCoro::waitFor(user.setKey(QStringLiteral("sk-local-test-key-0002"), client));
    EXPECT_EQ(user.state().aiKeyState.status, KeyStatus::success);
    EXPECT_TRUE(user.state().usePrivateKey);
}
