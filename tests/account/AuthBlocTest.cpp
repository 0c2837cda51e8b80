/*
 * Drives AuthBloc through registration, sign-in and sign-out against a local backend, and
 * CountDownBloc on a hand-moved clock. Events are run to their end, after which the tests compare
 * the recorded states with the secret store, the preferences and the backend's own view of the
 * session. The services are shared within a test, so a second repository or bloc built over them
 * stands for a restart or another client.
 */
#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "platform/Clock.h"
#include "remote/AppWriterRepository.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalBackend.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>

using namespace fenx;

namespace {

class AuthBlocTest : public test::LocalBackendTest {
protected:
    // The order of declaration matters: the bloc is built from the repository, and the
    // subscription appends to states. Members are destroyed in reverse, so the subscription ends
    // before the list it writes to.
    AppWriterRepository repository{services};
    AuthBloc bloc{repository};
    QList<AuthState> states;
    decltype(bloc.listen({})) subscription = bloc.listen([this](const AuthState& state) { states << state; });

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        repository.initAppWriter();
    }

    // Blocks until the event is handled, so the states published on the way are in the list when
    // this returns.
    void run(AuthEvent event) { QCoro::waitFor(bloc.add(std::move(event))); }
    // The code the service sends to phone, as the registration page has it.
    QString sentCode(const QString& phone)
    {
        return QCoro::waitFor(repository.sendSmsCode(phone)).data.value_or(QString());
    }

    // Every secret a signed-in user can have on this device.
    void storeEverySecret()
    {
        for (const QString& name : {prefkeys::kPrivateOpenAiKey, prefkeys::kServerOpenAiKey,
                                    prefkeys::kGPT4RequestData, prefkeys::kAliOSSData})
            ASSERT_TRUE(guard.secrets->write(name, QStringLiteral("secret of ") + name));
        // The sign-in itself must have stored this one, so the helper works only after a
        // successful registration or login.
        ASSERT_TRUE(guard.secrets->names().contains(prefkeys::kLoginCredential));
    }
    void expectNoSecretLeft()
    {
        // Secrets are looked for in three places: the secret store, the preferences, and the
        // credential the repository's client holds in memory.
        EXPECT_EQ(guard.secrets->names(), QStringList());
        for (const QString& key : prefkeys::kSecrets + QStringList{prefkeys::kLoginSession})
            EXPECT_FALSE(guard.preferences->contains(key)) << key.toStdString();
        EXPECT_TRUE(repository.client().sessionCredential().isEmpty());
    }
    // Whether the backend still accepts a session credential.
    bool backendAccepts(const QByteArray& credential)
    {
        // A repository of its own, so asking with the given credential leaves the one under test
        // as it was.
        AppWriterRepository other{services};
        other.initAppWriter();
        other.client().setSessionCredential(credential);
        return QCoro::waitFor(other.client().getAccount()).ok();
    }
};

} // namespace

TEST_F(AuthBlocTest, RegistrationSignOutAndTheNextSignInOnThisDevice)
{
    const QString phone = freshPhone();
    run(AuthRegisterByPhone{phone, QStringLiteral("secret-123"), sentCode(phone), QString()});
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0], AuthState(AuthLoading{AuthTag::Register}));
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(states[1]));
    AuthResult signedIn = std::get<AuthSuccess>(states[1]).result;
    EXPECT_EQ(services.user.id(), signedIn.userId) << "the run acts for the new user";

    // A new avatar chosen meanwhile is kept in the stored record.
    signedIn.avatar = QStringLiteral("/home/u/me.png");
    // The path is written only here on the device, so finding it after the next sign-in shows that
    // the stored record was read.
    guard.preferences->setString(prefkeys::kLoginResult, signedIn.toJsonText());
    storeEverySecret();
    const QByteArray credential = repository.client().sessionCredential();
    ASSERT_TRUE(backendAccepts(credential));

    states.clear();
    run(Logout{});
    EXPECT_EQ(states, QList<AuthState>{AuthInitial{}});
    expectNoSecretLeft();
    // The account record outlives the sign-out, since the next sign-in takes the avatar from it.
    EXPECT_TRUE(guard.preferences->contains(prefkeys::kLoginResult));
    EXPECT_TRUE(services.user.id().isEmpty()) << "nothing acts for the user who left";
    // The session is ended at the backend too: its credential no longer signs anything.
    EXPECT_FALSE(backendAccepts(credential));

    // A restart finds no session.
    AppWriterRepository restarted{services};
    AuthBloc afterRestart(restarted);
    QCoro::waitFor(afterRestart.add(InitAppAuth{}));
    EXPECT_EQ(afterRestart.state(), AuthState(AuthInitial{}));

    states.clear();
    run(AuthByUsername{signedIn.email, QStringLiteral("secret-123")});
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0], AuthState(AuthLoading{AuthTag::Login}));
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(states[1]));
    EXPECT_EQ(std::get<AuthSuccess>(states[1]).result.avatar, QStringLiteral("/home/u/me.png"));
    EXPECT_EQ(services.user.id(), signedIn.userId);
}

TEST_F(AuthBlocTest, SigningOutOfflineStillForgetsEverySecretHere)
{
    const QString phone = freshPhone();
    run(AuthRegisterByPhone{phone, QStringLiteral("secret-123"), sentCode(phone), QString()});
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(bloc.state()));
    storeEverySecret();
    const QByteArray credential = repository.client().sessionCredential();

    // Nothing listens where the backend was.
    QTcpServer closed;
    // Listening on a free port and closing it again gives an address at which connections are
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    pointAt(nowhere);
    repository.initAppWriter();

    states.clear();
    run(Logout{});
    EXPECT_EQ(states, QList<AuthState>{AuthInitial{}});
    expectNoSecretLeft();
    // The backend was not reached, so its session lives on until it expires.
    pointAt(service->origin());
    EXPECT_TRUE(backendAccepts(credential));
}

TEST_F(AuthBlocTest, AFailedAttemptPublishesOneFailureWithItsMessage)
{
    const QString phone = freshPhone();
    // The first registration takes the number, so the second, otherwise equal, fails on it;
    // clearing the list between them leaves only the second attempt's states.
    run(AuthRegisterByPhone{phone, QStringLiteral("secret-123"), QString(), QString()});
    states.clear();
    run(AuthRegisterByPhone{phone, QStringLiteral("secret-123"), QString(), QString()});
    EXPECT_EQ(states,
              (QList<AuthState>{AuthLoading{AuthTag::Register},
                                AuthFailure{QStringLiteral("手机号已被注册，可以在忘记密码处找回密码!")}}));
}

TEST(CountDownBlocTest, ARequestCountsDownFrom59AndAResetStartsOver)
{
    ManualClock clock;
    CountDownBloc bloc(clock);
    QList<CountDownState> states;
    auto subscription = bloc.listen([&](const CountDownState& state) { states << state; });
    bloc.doCountDown();
    clock.advanceMs(999);
    EXPECT_EQ(states.size(), 1) << "a tick waits a whole second";
    // Lands on exactly 59 s: one state at the request and one for each of 59 ticks makes 60, with
    // 59 down to 1 at indices 0 to 58 and the initial state last.
    clock.advanceMs(59000 - 999);
    ASSERT_EQ(states.size(), 60);
    EXPECT_EQ(states.first(), CountDownState(CountingDown{59}));
    EXPECT_EQ(states[58], CountDownState(CountingDown{1}));
    EXPECT_EQ(states.last(), CountDownState(CountDownInitial{}));
    // The counter is back at 60, one above the first number shown, ready for the next request.
    EXPECT_EQ(bloc.counter(), 60);
    clock.advanceMs(5000);
    EXPECT_EQ(states.size(), 60) << "the end sets off no further tick";

    bloc.doCountDown();
    clock.advanceMs(1000);
    EXPECT_EQ(bloc.state(), CountDownState(CountingDown{58}));
    bloc.resetCountDown();
    EXPECT_EQ(bloc.state(), CountDownState(CountDownInitial{}));
    clock.advanceMs(1000); // the tick still waiting counts on from 59
    EXPECT_EQ(bloc.state(), CountDownState(CountingDown{59}));
}
