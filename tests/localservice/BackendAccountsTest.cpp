/*
 * Checks sign-up, sign-in, sign-out and refused requests by sending HTTP requests to a running
 * service. A test calls start() first, creates accounts with signUp() and passes the credential it
 * gets from signing in to later requests. The order of calls matters, because a session or a
 * counted sign-in attempt left by one call decides what the next must answer. The data folder is
 * new for each test, so accounts do not carry over between tests.
 */
#include "BackendFixture.h"

using fenx::test::BackendFixture;
using fenx::test::RawResponse;

namespace {

class BackendAccountsTest : public BackendFixture {};

TEST_F(BackendAccountsTest, SignUpSignInAndSignOut)
{
    start();
    // The empty last argument makes call() leave out the project header, so the version must be
    // answered without one.
    EXPECT_EQ(call("GET", "/v1/health/version", {}, {}, {}).json()["version"].toString(),
              QStringLiteral("1.4.13"));
    const QString id = signUp(QStringLiteral("13800000001"));
    ASSERT_EQ(id.size(), 20);

    // signUp() builds the address as phone number plus "$@fenx.local", so this request collides on
    // the email although password and name differ.
    expectError(call("POST", "/v1/account",
                     {{"userId", "unique()"},
                      {"email", "13800000001$@fenx.local"},
                      {"password", "other-pass"},
                      {"name", "x"}}),
                409, "user_already_exists");
    expectError(call("POST", "/v1/account/sessions/email",
                     {{"email", "13800000001$@fenx.local"}, {"password", "wrong-pass"}}),
                401, "user_invalid_credentials");

    const RawResponse signedIn = call("POST", "/v1/account/sessions/email",
                                      {{"email", "13800000001$@fenx.local"}, {"password", "secret-123"}});
    ASSERT_EQ(signedIn.status, 201);
    EXPECT_EQ(signedIn.json()["userId"].toString(), id);
    EXPECT_EQ(signedIn.json()["provider"].toString(), QStringLiteral("email"));
    EXPECT_TRUE(signedIn.header("set-cookie").startsWith("a_session_fenx-local="));
    // The header holds a JSON object keyed by the cookie name. The whole value is sent back
    // unchanged as the credential.
    const QByteArray session = signedIn.header("x-fallback-cookies");
    ASSERT_TRUE(QJsonDocument::fromJson(session).object().contains("a_session_fenx-local"));

    const RawResponse account = call("GET", "/v1/account", {}, session);
    EXPECT_EQ(account.status, 200);
    EXPECT_EQ(account.json()["$id"].toString(), id);
    EXPECT_EQ(account.json()["name"].toString(), QStringLiteral("13800000001"));
    // "current" stands for the session the credential belongs to, so its id must be the one the
    // sign-in answered.
    EXPECT_EQ(call("GET", "/v1/account/sessions/current", {}, session).json()["$id"], signedIn.json()["$id"]);
    expectError(call("GET", "/v1/account/sessions/0000000000", {}, session), 404, "user_session_not_found");
    EXPECT_EQ(call("GET", "/v1/account/prefs", {}, session).json(), (QJsonObject{{"EnableGPT4", "true"}}));
    EXPECT_EQ(call("PATCH", "/v1/account/name", {{"name", "小明"}}, session).json()["name"].toString(),
              QStringLiteral("小明"));

    EXPECT_EQ(call("DELETE", "/v1/account/sessions/current", {}, session).status, 204);
    // The client still sends the old credential; the refusal shows that signing out ended the
    // session on the service.
    expectError(call("GET", "/v1/account", {}, session), 401, "general_unauthorized_scope");
}

TEST_F(BackendAccountsTest, RefusedRequests)
{
    start();
    expectError(call("GET", "/v1/account"), 401, "general_unauthorized_scope");
    expectError(call("GET", "/v1/account", {}, {}, "other-project"), 404, "project_not_found");
    // Unlike the line before, this sends no project header at all. A missing project and an
    // unknown one get the same answer.
    expectError(call("GET", "/v1/account", {}, {}, {}), 404, "project_not_found");
    expectError(
        call("POST", "/v1/account",
             {{"userId", "unique()"}, {"email", "1$@fenx.local"}, {"password", "short"}, {"name", "1"}}),
        400, "general_argument_invalid");
    // A forged credential is a guest.
    expectError(
        call("GET", "/v1/account", {}, R"({"a_session_fenx-local":"eyJpZCI6ImEiLCJzZWNyZXQiOiJiIn0="})"), 401,
        "general_unauthorized_scope");
}

TEST_F(BackendAccountsTest, ExpiredSessionAndSignInLimit)
{
    // A lifetime of 0 seconds lets the session expire without waiting. Of the two attempts allowed
    // per hour, signIn() uses the first and the wrong password the second, so the third gets 429
    // even though its password is right.
    writeData(QStringLiteral("backend.json"), R"({"sessionSeconds": 0, "signInAttemptsPerHour": 2})");
    start();
    signUp(QStringLiteral("13800000002"));
    const QByteArray session = signIn(QStringLiteral("13800000002"));
    expectError(call("GET", "/v1/account", {}, session), 401, "general_unauthorized_scope");
    expectError(call("POST", "/v1/account/sessions/email",
                     {{"email", "13800000002$@fenx.local"}, {"password", "wrong-pass"}}),
                401, "user_invalid_credentials");
    const RawResponse limited = call("POST", "/v1/account/sessions/email",
                                     {{"email", "13800000002$@fenx.local"}, {"password", "secret-123"}});
    expectError(limited, 429, "general_rate_limit_exceeded");
    EXPECT_EQ(limited.header("x-ratelimit-remaining"), "0");
}

TEST_F(BackendAccountsTest, AccountsAndSessionsOutliveARestart)
{
    start();
    const QString id = signUp(QStringLiteral("13800000003"));
    const QByteArray session = signIn(QStringLiteral("13800000003"));
    // The second start() ends the first process and runs a new one on the same folder, so the
    // account and the session can only come from what was stored there.
    start();
    EXPECT_EQ(call("GET", "/v1/account", {}, session).json()["$id"].toString(), id);
}

} // namespace
