/*
 * Runs the backend's functions through the executions endpoint and checks both the execution
 * record and the answer inside it. A test builds a data object, execute() sends it as text, and
 * responseOf() unpacks the function's own JSON from the record. Two levels of result have to be
 * kept apart: HTTP status and "status" tell how the execution went, while "code" in the unpacked
 * answer is 1 or 0 for what the function decided. The tests are long sequences in which later
 * steps rely on accounts, invitations and balances left by earlier ones.
 */
#include "BackendFixture.h"

using fenx::test::BackendFixture;
using fenx::test::RawResponse;

namespace {

class BackendFunctionsTest : public BackendFixture {
protected:
    // Runs a function with a data object; the execution record.
    QJsonObject execute(const QByteArray& function, const QJsonObject& data, const QByteArray& session = {})
    {
        // The data travels as a string inside the request's JSON, not as a nested object, so it is
        // serialised here and escaped again by call().
        return executeText(function, QJsonDocument(data).toJson(QJsonDocument::Compact), session);
    }

    // Sends the text as it stands, which allows data that is not valid JSON. The status must be
    // 201 even when the function fails; the failure then shows in the record's "status".
    QJsonObject executeText(const QByteArray& function, const QByteArray& data,
                            const QByteArray& session = {})
    {
        const RawResponse answer = call("POST", "/v1/functions/" + function + "/executions",
                                        {{"body", QString::fromUtf8(data)}, {"async", false}}, session);
        EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
        return answer.json();
    }

    static QJsonObject responseOf(const QJsonObject& execution)
    {
        // The record holds the function's answer as JSON text, so it needs a second parse. Text
        // that cannot be parsed gives an empty object, in which "code" reads as 0.
        return QJsonDocument::fromJson(execution["responseBody"].toString().toUtf8()).object();
    }

    // Needs the session of the user who owns the document, since the list is empty for others. The
    // result is then an empty object.
    QJsonObject coinOf(const QString& userId, const QByteArray& session)
    {
        return call("GET",
                    documentsPath("TEST_COLLECTION_ID_FENX_COIN",
                                  {QStringLiteral("equal(\"userId\", [\"%1\"])").arg(userId)}),
                    {}, session)
            .json()["documents"]
            .toArray()
            .first()
            .toObject();
    }
};

TEST_F(BackendFunctionsTest, ExecutionRecordAndRefusals)
{
    start();
    // No session is passed, so this function must be open to guests.
    const QJsonObject execution = execute("Send-Sms-Code", {{"phoneNumber", "13700000001"}});
    EXPECT_EQ(execution["status"].toString(), QStringLiteral("completed"));
    EXPECT_EQ(execution["responseStatusCode"].toInt(), 200);
    EXPECT_EQ(execution["functionId"].toString(), QStringLiteral("Send-Sms-Code"));
    EXPECT_EQ(responseOf(execution)["code"].toInt(), 1);
    // The code comes back in the answer itself, which lets a test read it without receiving a
    // message.
    EXPECT_EQ(responseOf(execution)["smsCode"].toString().size(), 6);
    // A second code within the minute is refused.
    EXPECT_EQ(responseOf(execute("Send-Sms-Code", {{"phoneNumber", "13700000001"}}))["code"].toInt(), 0);

    // A guest is turned away before there is an execution, so this is an HTTP error and not a
    // record with code 0. That is why call() is used here instead of execute(), which expects 201.
    expectError(call("POST", "/v1/functions/Full-Fenx-Coin/executions", {{"body", "{}"}, {"async", false}}),
                401, "user_unauthorized");
    expectError(call("POST", "/v1/functions/No-Such/executions", {{"body", "{}"}, {"async", false}}), 404,
                "function_not_found");
    // The service-key text the client once sent, without its closing brace, makes the execution fail.
    signUp(QStringLiteral("13700000002"));
    const QByteArray session = signIn(QStringLiteral("13700000002"));
    const QJsonObject broken =
        executeText("Api-Key-Request", R"({"checkHost": "CheckCircle","proxy": "http://p")", session);
    // The request as such was well formed and passed the 201 check in executeText(); only the text
    // within it is broken.
    EXPECT_EQ(broken["status"].toString(), QStringLiteral("failed"));
    const QJsonObject key = responseOf(
        execute("Api-Key-Request", {{"checkHost", "CheckCircle"}, {"proxy", "http://p"}}, session));
    EXPECT_EQ(key["code"].toInt(), 1);
    EXPECT_TRUE(key["apiKeys"].toArray().first().toString().startsWith("sk-local-"));
}

TEST_F(BackendFunctionsTest, InvitationRefillAndPassword)
{
    start();
    const QString inviter = signUp(QStringLiteral("13700000010"));
    const QByteArray inviterSession = signIn(QStringLiteral("13700000010"));
    // The inviter's code is taken from this page, so the page has to be requested before the code
    // can be checked or used.
    const QJsonObject page =
        responseOf(execute("Reward-Fenx-Coin-Page", {{"userId", inviter}}, inviterSession))["pageData"]
            .toObject();
    const QString code = page["myInviteCode"].toString();
    ASSERT_FALSE(code.isEmpty());
    // The checks run without a session. A known code answers 1, the two refused ones 0, with the
    // execution itself succeeding each time.
    EXPECT_EQ(responseOf(execute("Check-Invite-Code", {{"inviteCode", code}}))["code"].toInt(), 1);
    EXPECT_EQ(responseOf(execute("Check-Invite-Code", {{"inviteCode", "NOPE"}}))["code"].toInt(), 0);
    EXPECT_EQ(responseOf(execute("Check-Invite-Code", {{"inviteCode", "FENXUSEDUP"}}))["code"].toInt(), 0);

    const QString invitee = signUp(QStringLiteral("13700000011"));
    const QByteArray inviteeSession = signIn(QStringLiteral("13700000011"));
    EXPECT_EQ(responseOf(execute("Invite-User-Register", {{"inviteCode", code}, {"userId", invitee}},
                                 inviteeSession))["code"]
                  .toInt(),
              1);
    // The same user cannot register the same invitation twice. The request is identical to the one
    // before, so only the stored state can make the answer differ.
    EXPECT_EQ(responseOf(execute("Invite-User-Register", {{"inviteCode", code}, {"userId", invitee}},
                                 inviteeSession))["code"]
                  .toInt(),
              0);
    // Read after both attempts on purpose: had the refused repeat paid out again, the balance
    // would be above 100.
    EXPECT_EQ(coinOf(inviter, inviterSession)["fenxCoinVip"].toInt(), 100);
    const QJsonArray invitees =
        responseOf(execute("Reward-Fenx-Coin-Page", {{"userId", inviter}}, inviterSession))["pageData"]
            .toObject()["inviteUserList"]
            .toArray();
    // The repeat must not have added a second entry either.
    ASSERT_EQ(invitees.size(), 1);
    // The middle four digits of the invitee's number are masked: 13700000011 becomes 137****0011.
    EXPECT_EQ(invitees.first()["inviteePhoneNumber"].toString(), QStringLiteral("137****0011"));

    // The first refill of the day tops a spent balance up; the second leaves it.
    const QJsonObject coin = coinOf(invitee, inviteeSession);
    // Lowers the balance from its start of 2000 to 10 so that the refill has something to top up.
    // The invitee's own session is needed, as other users get 404 for this document.
    call("PATCH",
         "/v1/databases/TEST_DATABASE_ID/collections/TEST_COLLECTION_ID_FENX_COIN/documents/" +
             coin["$id"].toString().toUtf8(),
         {{"data", QJsonObject{{"fenxCoin", 10}}}}, inviteeSession);
    const QJsonObject refill = {{"fenxCoinDocumentId", coin["$id"]}, {"userId", invitee}};
    const QJsonObject first =
        responseOf(execute("Full-Fenx-Coin", refill, inviteeSession))["fenxCoinData"].toObject();
    EXPECT_EQ(first["dayFenxCoin"].toInt(), 2000);
    EXPECT_TRUE(first["isFull"].toBool());
    // Sends the identical request again; isFull is now false because the day's refill has been
    // used.
    EXPECT_FALSE(responseOf(execute("Full-Fenx-Coin", refill, inviteeSession))["fenxCoinData"]
                     .toObject()["isFull"]
                     .toBool());
    // The inviter's session does not match the user named in the data, so the function refuses
    // with code 0 while the execution still completes with 201.
    EXPECT_EQ(responseOf(execute("Full-Fenx-Coin", refill, inviterSession))["code"].toInt(), 0);

    const QJsonObject changed = responseOf(
        execute("Change-Password", {{"email", "13700000011$@fenx.local"}, {"password", "new-secret-1"}}));
    EXPECT_EQ(changed["code"].toInt(), 1);
    // The returned credential is not needed. signIn() itself expects 201, and that is the check
    // that the new password works.
    signIn(QStringLiteral("13700000011"), QStringLiteral("new-secret-1"));
    EXPECT_EQ(responseOf(execute("Change-Password", {{"email", "19900000000$@fenx.local"},
                                                     {"password", "new-secret-1"}}))["code"]
                  .toInt(),
              0);

    // The refused deletion has to come first: the next line deletes the account this session
    // belongs to, after which the session is no use for either check.
    EXPECT_EQ(responseOf(execute("Delete-User", {{"userId", inviter}}, inviteeSession))["code"].toInt(), 0);
    EXPECT_EQ(responseOf(execute("Delete-User", {{"userId", invitee}}, inviteeSession))["code"].toInt(), 1);
    // Deleting the account ends its sessions too, so the credential that worked a moment ago now
    // counts as a guest's.
    expectError(call("GET", "/v1/account", {}, inviteeSession), 401, "general_unauthorized_scope");
}

TEST_F(BackendFunctionsTest, KeysMessagesLogsAndSharing)
{
    start();
    const QString id = signUp(QStringLiteral("13700000020"));
    const QByteArray session = signIn(QStringLiteral("13700000020"));
    const QJsonObject gpt4 = responseOf(execute("New-GPT4-Api-Key-Request",
                                                {{"userId", id}, {"userFenxCoinVip", 0}, {"userFenxCoin", 0}},
                                                session))["gpt4Data"]
                                 .toObject();
    EXPECT_TRUE(gpt4["key"].toString().startsWith("sk-local-"));
    // The addresses point back at the service under test. Its port is chosen at run time, so they
    // are compared with origin() and not with fixed text.
    EXPECT_EQ(gpt4["url"].toString(), service->origin());
    EXPECT_EQ(gpt4["securityUrl"].toString(), service->origin() + "/security");

    const QJsonArray messages = responseOf(execute(
        "System-Message", {{"userId", id}, {"platform", "linux"}, {"currentVersion", "1.0.0"}},
        session))["messageList"]
                                    .toArray();
    // Stops the test if the list is empty, since the loop below reads its first entry.
    ASSERT_FALSE(messages.isEmpty());
    // Requires the fields to be present as strings, but an empty string passes. The stream output
    // names the field that failed.
    for (const char* field :
         {"question", "answer", "minAppVersionString", "maxAppVersionString", "type", "platform"})
        EXPECT_TRUE(messages.first()[field].isString()) << field;
    EXPECT_TRUE(responseOf(executeText("Init-Request", "", session))["data"].toString().contains("{"));

    // Both log functions are checked for acceptance only; nothing here reads the entries back. The
    // second one takes more fields, among them a percent-encoded question and a session id that
    // begins with the user's id.
    EXPECT_EQ(responseOf(execute("Request-Log",
                                 {{"cost", 3}, {"multiple", 1.0}, {"useGPT4", false}, {"userId", id}},
                                 session))["code"]
                  .toInt(),
              1);
    EXPECT_EQ(responseOf(execute("New-Request-Log",
                                 {{"cost", 3},
                                  {"multiple", 2.5},
                                  {"model", "gpt-4-0613"},
                                  {"userId", id},
                                  {"question", "%E4%BD%A0%E5%A5%BD"},
                                  {"answer", "hi"},
                                  {"sessionId", id + "-1-2"}},
                                 session))["code"]
                  .toInt(),
              1);

    const QJsonObject oss = responseOf(execute("Aliyun-OSS", {{"userId", id}}, session))["data"].toObject();
    // toString() gives an empty string for a missing field or one of another type, so this one
    // check covers those cases as well.
    for (const char* field :
         {"accessKeyId", "accessKeySecret", "securityToken", "expiration", "ossEndpoint", "bucketName"})
        EXPECT_FALSE(oss[field].toString().isEmpty()) << field;

    const QJsonObject share{
        {"userId", id},      {"title", "%E6%B8%B8%E6%88%8F"}, {"contentUrl", "http%3A%2F%2Fx%2Fa.html"},
        {"mainPrompt", "p"}, {"useModel", "gpt-4"},           {"md5", "abc"},
        {"deleted", false}};
    EXPECT_EQ(responseOf(execute("Auto-Code-Share", share, session))["code"].toInt(), 1);
    const QJsonObject mine = responseOf(execute(
        "Auto-Code-Example-Page", {{"userId", id}, {"isRecommend", false}}, session))["pageData"]
                                 .toObject();
    // Exactly one entry is needed before its fields are read below.
    ASSERT_EQ(mine["autoCodeExampleList"].toArray().size(), 1);
    EXPECT_EQ(mine["autoCodeExampleList"].toArray().first().toObject()["title"].toString(),
              QStringLiteral("游戏"));
    EXPECT_EQ(mine["autoCodeExampleList"].toArray().first().toObject()["contentUrl"].toString(),
              QStringLiteral("http://x/a.html"));
    // A share is removed through the same function by sending the same data with "deleted" set to
    // true; the other fields stay as they were.
    QJsonObject removal = share;
    removal["deleted"] = true;
    execute("Auto-Code-Share", removal, session);
    // The answer to the removal is not looked at; that the list is empty afterwards is the proof.
    EXPECT_TRUE(responseOf(execute("Auto-Code-Example-Page", {{"userId", id}, {"isRecommend", false}},
                                   session))["pageData"]
                    .toObject()["autoCodeExampleList"]
                    .toArray()
                    .isEmpty());
}

} // namespace
