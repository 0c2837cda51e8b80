/*
 * Runs the client against a local scripted HTTP server. A test first sets the server's next
 * answer, then blocks on a client coroutine with QCoro::waitFor, and finally checks the outcome
 * and often the request the server recorded. Failures come in two kinds that the tests keep apart:
 * errors the backend itself reported, with their code, and failures such as no connection, foreign
 * content or too much of it.
 */
#include "remote/BackendClient.h"
#include "support/ContextGuard.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestPaths.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <gtest/gtest.h>

using namespace fenx;
using fenx::test::ScriptedHttpServer;

namespace {

// Builds a one-step script holding a whole answer. Content-Length is computed from body, so the
// two agree. extraHeaders is spliced in just before it, so each header line passed there must
// bring its own \r\n, or it would run into Content-Length.
QList<ScriptedHttpServer::Step> answer(int status, const QByteArray& body,
                                       const QByteArray& extraHeaders = {})
{
    return {{0,
             "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                 extraHeaders + "Content-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body,
             true}};
}

class BackendClientTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: services refers into guard and
    // client is given services.network, so guard has to come first.
    test::ContextGuard guard;
    Services& services = guard.services;
    ScriptedHttpServer server;
    BackendClient client{services.network};

    void SetUp() override
    {
        client.configure(server.baseUrl() + QStringLiteral("/v1"), QStringLiteral("fenx-local"));
    }
};

} // namespace

TEST_F(BackendClientTest, SignInKeepsTheSessionCredentialAndSendsItAfterwards)
{
    // The credential travels in the X-Fallback-Cookies header, not in the JSON body, so the client
    // has to read the headers of the sign-in answer too.
    server.setScript(answer(
        201, R"({"$id":"s1","userId":"u1","expire":"2027-12-14T05:00:00.000+00:00","provider":"email"})",
        "X-Fallback-Cookies: {\"a_session_fenx-local\":\"c2VjcmV0\"}\r\n"));
    const auto outcome = QCoro::waitFor(
        client.createEmailSession(QStringLiteral("13800138000$@fenx.local"), QStringLiteral("pw12345678")));
    ASSERT_TRUE(outcome.ok()) << outcome.failure().describe().toStdString();
    const auto& session = outcome.value();
    EXPECT_EQ(session.id, QStringLiteral("s1"));
    EXPECT_EQ(session.userId, QStringLiteral("u1"));
    EXPECT_EQ(session.expire, QStringLiteral("2027-12-14T05:00:00.000+00:00"));
    const auto& signIn = server.requests().last();
    EXPECT_EQ(signIn.method, "POST");
    EXPECT_EQ(signIn.path, "/v1/account/sessions/email");
    EXPECT_EQ(signIn.headers.value("x-appwrite-project"), "fenx-local");
    EXPECT_EQ(signIn.headers.value("x-appwrite-response-format"), "1.4.0");
    EXPECT_FALSE(signIn.headers.contains("origin"));
    EXPECT_EQ(nlohmann::json::parse(signIn.body.toStdString()),
              nlohmann::json::parse(R"({"email":"13800138000$@fenx.local","password":"pw12345678"})"));
    EXPECT_EQ(client.sessionCredential(), "{\"a_session_fenx-local\":\"c2VjcmV0\"}");

    server.setScript(answer(200, R"({"$id":"u1","name":"13800138000","email":"13800138000$@fenx.local"})"));
    const auto account = QCoro::waitFor(client.getAccount());
    ASSERT_TRUE(account.ok());
    EXPECT_EQ(account.value().name, QStringLiteral("13800138000"));
    // The header text goes back exactly as it came.
    EXPECT_EQ(server.requests().last().headers.value("x-fallback-cookies"),
              "{\"a_session_fenx-local\":\"c2VjcmV0\"}");
}

TEST_F(BackendClientTest, QueriesCarryValuesAsJsonSoNoValueChangesThem)
{
    server.setScript(answer(200, R"({"total":1,"documents":[{"$id":"d1","userId":"u\"1","fenxCoin":5}]})"));
    // Unescaped, this value would close the string and the list, add a second limit, and start a
    // new query item at its &. JSON escaping turns each inner quote into \" and percent-encoding
    // keeps the & inside its item.
    const QStringList queries{
        BackendClient::equalQuery(QStringLiteral("userId"), QStringLiteral("u\"1\"]), limit(1&x=y")),
        BackendClient::limitQuery(100)};
    const auto documents =
        QCoro::waitFor(client.listDocuments(QStringLiteral("DB"), QStringLiteral("COL"), queries));
    ASSERT_TRUE(documents.ok());
    ASSERT_EQ(documents.value().size(), 1u);
    EXPECT_EQ(documents.value()[0]["fenxCoin"], 5);
    const QUrl url(QString::fromUtf8(server.requests().last().path));
    EXPECT_EQ(url.path(), QStringLiteral("/v1/databases/DB/collections/COL/documents"));
    // Splitting happens while the text is still encoded: the & of the value is %26 then, which
    // leaves two items. Decoded first, it would split into three.
    const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(QUrl::fromPercentEncoding(items[0].toUtf8()),
              QStringLiteral(R"(queries[0]=equal("userId", ["u\"1\"]), limit(1&x=y"]))"));
    EXPECT_EQ(QUrl::fromPercentEncoding(items[1].toUtf8()), QStringLiteral("queries[1]=limit(100)"));
}

TEST_F(BackendClientTest, FunctionExecutionsSendTheDataTextAndReadTheResponse)
{
    server.setScript(answer(
        201,
        R"({"$id":"e1","status":"completed","responseStatusCode":200,"responseBody":"{\"code\":1,\"message\":\"ok\"}"})"));
    const auto outcome = QCoro::waitFor(
        client.createExecution(QStringLiteral("Full-Fenx-Coin"), QStringLiteral("{\"userId\": \"u1\"}")));
    ASSERT_TRUE(outcome.ok());
    const auto& execution = outcome.value();
    EXPECT_EQ(execution.status, QStringLiteral("completed"));
    EXPECT_EQ(execution.responseStatusCode, 200);
    // responseBody is JSON inside a JSON string. One level of escaping is removed with the outer
    // answer; the inner text is left for the caller to parse.
    EXPECT_EQ(execution.responseBody, QStringLiteral("{\"code\":1,\"message\":\"ok\"}"));
    EXPECT_EQ(server.requests().last().path, "/v1/functions/Full-Fenx-Coin/executions");
    EXPECT_EQ(server.requests().last().body, R"({"async":false,"body":"{\"userId\": \"u1\"}"})");
}

TEST_F(BackendClientTest, ErrorAnswersAreBackendErrorsAndUnreachableBackendsAreNot)
{
    server.setScript(answer(
        401,
        R"({"message":"Invalid credentials.","code":401,"type":"user_invalid_credentials","version":"1.4.13"})"));
    const auto refused = QCoro::waitFor(client.createEmailSession(QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.failure().isBackendError());
    EXPECT_EQ(refused.failure().code, 401);
    EXPECT_EQ(refused.failure().type, QStringLiteral("user_invalid_credentials"));
    EXPECT_EQ(refused.failure().message, QStringLiteral("Invalid credentials."));
    EXPECT_TRUE(client.sessionCredential().isEmpty());

    // This body is not JSON, so the code comes from the HTTP status and the message is the raw
    // body text.
    server.setScript(answer(429, "Too many requests"));
    const auto limited = QCoro::waitFor(client.getAccount());
    ASSERT_FALSE(limited.ok());
    EXPECT_EQ(limited.failure().code, 429);
    EXPECT_EQ(limited.failure().message, QStringLiteral("Too many requests"));

    // Status 200 is not enough: a body that is not JSON fails as well, and not as a backend error.
    server.setScript(answer(200, "<html>a captive portal</html>"));
    const auto foreign = QCoro::waitFor(client.getAccount());
    ASSERT_FALSE(foreign.ok());
    EXPECT_FALSE(foreign.failure().isBackendError());

    QString gone;
    {
        // The inner scope ends the server's life while gone keeps its address, so the next request
        // finds nobody listening there.
        ScriptedHttpServer closed;
        gone = closed.baseUrl();
    }
    client.configure(gone + QStringLiteral("/v1"), QStringLiteral("fenx-local"));
    const auto unreachable = QCoro::waitFor(client.getAccount());
    ASSERT_FALSE(unreachable.ok());
    EXPECT_FALSE(unreachable.failure().isBackendError());
    EXPECT_FALSE(unreachable.failure().message.isEmpty());
}

TEST_F(BackendClientTest, AnOversizedAnswerIsATransportFailure)
{
    // The body is well-formed JSON of a little over 5 MB, so its size against the 4 MB limit is
    // the only ground for failing.
    const QByteArray oversized = R"({"$id":"u1","name":")" + QByteArray(5 * 1024 * 1024, 'x') + R"("})";
    server.setScript(answer(200, oversized));
    const auto account = QCoro::waitFor(client.getAccount());
    ASSERT_FALSE(account.ok());
    EXPECT_FALSE(account.failure().isBackendError());
    EXPECT_EQ(account.failure().message, QStringLiteral("服务器返回的内容超过 4 MB，已停止接收"));
}

// The record names the backend; a plain-http one elsewhere gets neither the password nor the session.
TEST_F(BackendClientTest, APlainHttpBackendElsewhereIsNeverAsked)
{
    const QByteArray record = test::dataFile(QStringLiteral("remote/plain_http_record.json"));
    const QString endpoint = QString::fromStdString(
        nlohmann::json::parse(record.toStdString()).at("ProjectServer").get<std::string>());
    // Three addresses to refuse: the record's own, a scheme other than http or https on a local
    // host, and a text with no scheme at all.
    for (const QString& where :
         {endpoint, QStringLiteral("ftp://127.0.0.1/v1"), QStringLiteral("backend/v1")}) {
        client.configure(where, QStringLiteral("fenx-local"));
        const auto outcome = QCoro::waitFor(
            client.createEmailSession(QStringLiteral("a@fenx.local"), QStringLiteral("pw12345678")));
        ASSERT_FALSE(outcome.ok()) << where.toStdString();
        EXPECT_FALSE(outcome.failure().isBackendError()) << where.toStdString();
        EXPECT_TRUE(outcome.failure().message.contains(QStringLiteral("不是 https 地址")))
            << where.toStdString();
    }
    // Catches a request that would still go to the server set in SetUp.
    EXPECT_TRUE(server.requests().isEmpty());
}
