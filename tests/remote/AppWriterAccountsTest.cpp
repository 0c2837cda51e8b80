/*
 * Takes AppWriterRepository through the life of an account against a local backend: registration
 * with invitation and SMS codes, sign-in, restoring a stored session, changing the password or
 * name, and deletion. Each fixture test starts with a repository whose client has been set up, and
 * QCoro::waitFor runs each coroutine to its end before the next step. Sign-in state passes between
 * steps through the preferences and the secret store, which the tests read or alter directly. The
 * last fixture test uses the guard's clock to follow a lost session, and a separate test covers
 * error texts without the fixture.
 */
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeWindowManager.h"
#include "support/LocalBackend.h"
#include "support/ScriptedHttpServer.h"
#include "support/SignedInUserSetter.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace fenx;

namespace {

class AppWriterAccounts : public test::LocalBackendTest {
protected:
    AppWriterRepository repository{services};

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        // The repository member is built before SetUp runs, so its client is set up here, once the
        // base class has done its own preparation.
        repository.initAppWriter();
    }

    // Gives a marker text for any state but AuthFailure, so that a comparison with an expected
    // message fails readably instead of reading a wrong alternative.
    QString failureOf(const AuthState& state)
    {
        const auto* failure = std::get_if<AuthFailure>(&state);
        return failure ? failure->message : QStringLiteral("<no failure>");
    }
};

} // namespace

TEST_F(AppWriterAccounts, RegistrationSignsInAndStoresTheAccountRecord)
{
    const QString phone = freshPhone();
    // A spy records only what is emitted after it was created, so it has to come before the
    // registration.
    const QSignalSpy announced(&repository, &AppWriterRepository::signedIn);
    const AuthState state =
        QCoro::waitFor(repository.registerByPhone(QString(), phone, QStringLiteral("secret-123")));
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(state)) << failureOf(state).toStdString();
    const AuthResult& result = std::get<AuthSuccess>(state).result;
    EXPECT_FALSE(result.userId.isEmpty());
    EXPECT_EQ(result.username, phone);
    // The account address is derived from the phone number, and the nickname starts out as that
    // same address.
    EXPECT_EQ(result.nickName, phone + QStringLiteral("$@fenx.local"));
    EXPECT_EQ(result.email, phone + QStringLiteral("$@fenx.local"));
    EXPECT_EQ(result.avatar, QStringLiteral("assets/images/default_avatar.png"));
    EXPECT_EQ(result.roleId, 2000); // a new account's full daily balance
    EXPECT_EQ(result.coinVip, 0);
    EXPECT_TRUE(result.enableGPT4);
    // Despite its name this is a point in time in milliseconds since the epoch, not a duration.
    EXPECT_GT(result.expiresIn, QDateTime::currentMSecsSinceEpoch());
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toString(), result.userId);

    const auto& prefs = *guard.preferences;
    // The stored text must parse back to an equal record, because a restart has nothing else to
    // rebuild the account from.
    EXPECT_EQ(AuthResult::fromJsonText(prefs.getString(prefkeys::kLoginResult).value_or(QString())), result);
    EXPECT_FALSE(prefs.getString(prefkeys::kLoginSession).value_or(QString()).isEmpty());
    // The session credential is kept in the secret store, not among the preferences.
    EXPECT_FALSE(prefs.contains(prefkeys::kLoginCredential));
    EXPECT_TRUE(guard.secrets->read(prefkeys::kLoginCredential)
                    .value.value_or(QString())
                    .contains(QStringLiteral("a_session_fenx-local")));
}

TEST_F(AppWriterAccounts, InvitationCodesAtRegistration)
{
    struct Case {
        const char* name;
        QString code;
        bool blockRegister;
        bool succeeds;
        QString failure;
    };
    // The switch matters for the unknown code: with it off the registration goes through all the
    // same, with it on it is refused. A usable code passes with the switch on, and a used-up code
    // has a refusal text of its own.
    const QList<Case> cases{
        {"known code", QStringLiteral("FENXLOCAL"), true, true, {}},
        {"unknown code, not blocking", QStringLiteral("NOSUCHCODE"), false, true, {}},
        {"unknown code, blocking", QStringLiteral("NOSUCHCODE"), true, false, QStringLiteral("邀请码无效")},
        {"used-up code, blocking", QStringLiteral("FENXUSEDUP"), true, false,
         QStringLiteral("邀请码使用次数已满")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSwitch(services.remote, funckeys::kInviteBlockRegister, c.blockRegister);
        notifier->notices.clear();
        // Each case takes a new phone number, otherwise the second one would fail as a duplicate,
        // whatever its code.
        const AuthState state =
            QCoro::waitFor(repository.registerByPhone(c.code, freshPhone(), QStringLiteral("secret-123")));
        EXPECT_EQ(std::holds_alternative<AuthSuccess>(state), c.succeeds) << failureOf(state).toStdString();
        if (!c.succeeds) {
            EXPECT_EQ(failureOf(state), c.failure);
        }
    }
}

TEST_F(AppWriterAccounts, RegistrationCarriesTheTypedCodeSoABackendThatChecksItCanRefuse)
{
    const QString phone = freshPhone();
    const auto sent = QCoro::waitFor(repository.sendSmsCode(phone));
    ASSERT_TRUE(sent.status) << sent.msg.toStdString();
    // Makes sure that the code is wrong: should the backend have sent 000000 itself, 111111 is
    // used instead.
    const QString wrong =
        *sent.data == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // A refused code gives the same text as a phone number that is already registered.
    EXPECT_EQ(failureOf(QCoro::waitFor(
                  repository.registerByPhone(QString(), phone, QStringLiteral("secret-123"), wrong))),
              QStringLiteral("手机号已被注册，可以在忘记密码处找回密码!"));
    // The same number and the right code still work, so the refused attempt neither created an
    // account nor used up the code.
    const AuthState state = QCoro::waitFor(
        repository.registerByPhone(QString(), phone, QStringLiteral("secret-123"), *sent.data));
    EXPECT_TRUE(std::holds_alternative<AuthSuccess>(state)) << failureOf(state).toStdString();
}

TEST_F(AppWriterAccounts, ADuplicatePhoneAndAWrongPasswordGiveTheirTexts)
{
    const QString phone = freshPhone();
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
        QCoro::waitFor(repository.registerByPhone(QString(), phone, QStringLiteral("secret-123")))));
    // A different password does not help: the phone number alone makes it a duplicate.
    EXPECT_EQ(
        failureOf(QCoro::waitFor(repository.registerByPhone(QString(), phone, QStringLiteral("other-456")))),
        QStringLiteral("手机号已被注册，可以在忘记密码处找回密码!"));
    // authByUsername takes the password first and the account address second; both are strings, so
    // the compiler would not notice a swap.
    EXPECT_EQ(failureOf(QCoro::waitFor(
                  repository.authByUsername(QStringLiteral("wrong-pass"), repository.phoneEmail(phone)))),
              QStringLiteral("用户名或密码错误!"));

    // An unreachable backend is a network failure, not a wrong password.
    pointAt(QStringLiteral("http://127.0.0.1:1"));
    // The client is set up again so that the next request goes to the address just given.
    repository.initAppWriter();
    // The password is the right one here, so only the connection can be the cause of the failure.
    EXPECT_EQ(failureOf(QCoro::waitFor(
                  repository.authByUsername(QStringLiteral("secret-123"), repository.phoneEmail(phone)))),
              QStringLiteral("登录失败，请检查网络，重新启动 APP!"));
}

TEST_F(AppWriterAccounts, AStoredSignInIsRestoredAfterARestart)
{
    const AuthResult signedIn = registerFresh(repository);

    // No initAppWriter call follows for this object, so initAppAuth alone has to be enough to get
    // it working.
    AppWriterRepository restarted{services}; // a new process: only the preference store remains
    const QSignalSpy announced(&restarted, &AppWriterRepository::signedIn);
    const AuthState state = QCoro::waitFor(restarted.initAppAuth());
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(state));
    EXPECT_EQ(std::get<AuthSuccess>(state).result, signedIn);
    // A restored sign-in is announced just like a new one, and exactly once.
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.first().first().toString(), signedIn.userId);

    // Without its credential the stored session cannot be used.
    guard.secrets->remove(prefkeys::kLoginCredential);
    // The account record and the session are still among the preferences, so the missing
    // credential alone leads to the initial state.
    AppWriterRepository withoutCredential{services};
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(QCoro::waitFor(withoutCredential.initAppAuth())));
}

TEST_F(AppWriterAccounts, AnExpiredOrMissingStoredSignInGivesTheInitialStateWithoutAsking)
{
    test::ScriptedHttpServer backend; // any request it gets is a fault
    pointAt(backend.baseUrl());
    AuthResult record;
    record.userId = QStringLiteral("u1");
    // One millisecond in the past by the guard's clock, which is enough to count as expired.
    record.expiresIn = guard.clock->nowMs() - 1;
    guard.preferences->setString(prefkeys::kLoginResult, record.toJsonText());
    guard.preferences->setString(prefkeys::kLoginSession, QStringLiteral("s1"));
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(QCoro::waitFor(repository.initAppAuth())));

    // Now valid for another hour, so expiry can no longer be the reason; the session is present
    // but empty.
    record.expiresIn = guard.clock->nowMs() + 3600'000;
    guard.preferences->setString(prefkeys::kLoginResult, record.toJsonText());
    guard.preferences->setString(prefkeys::kLoginSession, QString());
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(QCoro::waitFor(repository.initAppAuth())));

    // A missing entry must be handled like the empty one before it.
    guard.preferences->remove(prefkeys::kLoginSession);
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(QCoro::waitFor(repository.initAppAuth())));
    // Covers all three attempts: each was decided from the stored values, without a request.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AppWriterAccounts, SmsCodesInvitationChecksAndPasswordChanges)
{
    const QString phone = freshPhone();
    const auto code = QCoro::waitFor(repository.sendSmsCode(phone));
    // Must hold before code.data is used below, since a refused request need not carry a value.
    ASSERT_TRUE(code.status) << code.msg.toStdString();
    EXPECT_EQ(code.data->size(), 6);

    const auto valid = QCoro::waitFor(repository.verifyInvitationCode(QStringLiteral("FENXLOCAL")));
    EXPECT_TRUE(valid.status);
    EXPECT_EQ(valid.msg, QStringLiteral("邀请码注可用，请尽快注册！"));
    // A code that exists but has no registrations left gets a different text from one that is
    // unknown.
    EXPECT_EQ(QCoro::waitFor(repository.verifyInvitationCode(QStringLiteral("FENXUSEDUP"))).msg,
              QStringLiteral("该邀请码注册数量达到上线，请重新获取！"));
    // A value shaped like a query cannot widen the query.
    EXPECT_EQ(QCoro::waitFor(
                  repository.verifyInvitationCode(QStringLiteral("x\"]), equal(\"inviteMaxTimes\", [1000")))
                  .msg,
              QStringLiteral("该邀请码无效，请重新获取！"));

    registerFresh(repository); // a different, signed-in account
    ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
        QCoro::waitFor(repository.registerByPhone(QString(), phone, QStringLiteral("secret-123")))));
    const auto changed = QCoro::waitFor(repository.changePassword(QStringLiteral("changed-789"), phone));
    EXPECT_TRUE(changed.status) << changed.msg.toStdString();
    // Signing in with the new password shows that the change reached the backend, beyond the
    // status that was returned.
    EXPECT_TRUE(std::holds_alternative<AuthSuccess>(QCoro::waitFor(
        repository.authByUsername(QStringLiteral("changed-789"), repository.phoneEmail(phone)))));

    // A refused change is a failure: the account of an unknown phone does not exist.
    const auto refused =
        QCoro::waitFor(repository.changePassword(QStringLiteral("changed-789"), freshPhone()));
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.msg, QStringLiteral("修改失败!"));
}

TEST_F(AppWriterAccounts, DeletingAnAccountIsOkOnlyWhenTheBackendDeletedIt)
{
    // Registering signs the new account in, so after the second call the session belongs to the
    // second account and the first is somebody else's.
    const AuthResult first = registerFresh(repository);
    const AuthResult second = registerFresh(repository); // signed in now
    // The backend turns down deleting an account other than the one signed in, and that must
    // surface as a failed status.
    const auto refused = QCoro::waitFor(repository.deleteUser(first.userId));
    EXPECT_FALSE(refused.status);
    EXPECT_EQ(refused.msg, QStringLiteral("删除失败!"));

    const auto deleted = QCoro::waitFor(repository.deleteUser(second.userId));
    EXPECT_TRUE(deleted.status) << deleted.msg.toStdString();
    // The password is the one used at registration, so the failure comes from the account being
    // gone.
    EXPECT_TRUE(std::holds_alternative<AuthFailure>(
        QCoro::waitFor(repository.authByUsername(QStringLiteral("secret-123"), second.email))));
}

TEST_F(AppWriterAccounts, NamesChangeOnTheBackend)
{
    registerFresh(repository);
    // On success the new name itself is returned; a failure gives an empty string, as the lost
    // session test below shows.
    EXPECT_EQ(QCoro::waitFor(repository.updateUserName(QStringLiteral("小芬"))), QStringLiteral("小芬"));
}

TEST_F(AppWriterAccounts, ALostSessionEndsTheDesktopApplicationThreeSecondsAfterTheNotice)
{
    // Kept in a local as well, so the test can read and reset its closed flag after the services
    // share it.
    auto window = std::make_shared<test::FakeWindowManager>(nullptr);
    services.platform.windowManager = window;
    services.platform.os = OperatingSystem::Linux;
    registerFresh(repository);
    // Replaces the credential after a good registration: the application still takes the user as
    // signed in, while the backend no longer accepts the session.
    repository.client().setSessionCredential(
        QByteArrayLiteral("{\"a_session_fenx-local\":\"bm90LWEtc2Vzc2lvbg==\"}"));

    EXPECT_EQ(QCoro::waitFor(repository.updateUserName(QStringLiteral("x"))), QString());
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("登录已过期，3秒后APP将退出，请重新登录!")});
    // The delay runs on the guard's clock, so nothing really waits. At 2999 ms the window is still
    // open, and one more millisecond makes the full 3000 and closes it.
    guard.clock->advanceMs(2999);
    EXPECT_FALSE(window->closed);
    guard.clock->advanceMs(1);
    EXPECT_TRUE(window->closed);

    // With the switch off the failure is an ordinary one.
    test::setSwitch(services.remote, funckeys::kEnableAuthAutoLogout, false);
    // Built by hand with the HTTP status, the error type and the message, so the remaining cases
    // need no request.
    BackendFailure lost{401, QStringLiteral("user_unauthorized"), QStringLiteral("no session")};
    // False tells the caller that the failure was not dealt with as a lost session.
    EXPECT_FALSE(repository.loginErrorAction(lost, QStringLiteral("test")));
    // On a phone there is a notice and nothing closes.
    test::setSwitch(services.remote, funckeys::kEnableAuthAutoLogout, true);
    services.platform.os = OperatingSystem::Android;
    // Still true from the desktop part, so without this reset the last check of the flag would
    // fail.
    window->closed = false;
    EXPECT_TRUE(repository.loginErrorAction(lost, QStringLiteral("test")));
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("登录已过期, 请重新登录!"));
    // Well past the three seconds of the desktop case, so a close that was merely scheduled would
    // show up.
    guard.clock->advanceMs(10'000);
    EXPECT_FALSE(window->closed);

    // A visitor has no session to lose.
    test::SignedInUserSetter::setId(services, QString());
    EXPECT_FALSE(repository.loginErrorAction(lost, QStringLiteral("test")));
}

TEST(AppWriterErrors, CommonErrorStrings)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    struct Case {
        BackendFailure failure;
        QString text;
    };
    // Only the rate limit is translated. The missing document and the refused connection, which
    // has status 0 because no HTTP answer came, keep the message they arrived with.
    const QList<Case> cases{
        {{429, QStringLiteral("general_rate_limit_exceeded"), QStringLiteral("Rate limit")},
         QStringLiteral("操作太频繁，请稍后再试!")},
        {{404, QStringLiteral("document_not_found"), QStringLiteral("Document not found")},
         QStringLiteral("Document not found")},
        {{0, QString(), QStringLiteral("Connection refused")}, QStringLiteral("Connection refused")},
    };
    // Needs no initAppWriter, because choosing the text sends no request.
    const AppWriterRepository repository{services};
    for (const Case& c : cases)
        EXPECT_EQ(repository.commonErrorString(c.failure), c.text) << c.failure.describe().toStdString();
}
