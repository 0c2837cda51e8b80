/*
 * Runs the repository against a local scripted backend and checks both directions: the exact JSON
 * sent to a backend function, and what the client returns, stores or announces for a given answer.
 * A test puts canned answers into the backend's function table or document list, waits on a
 * repository coroutine, then reads the recorded calls and updates. Preferences, secrets, a manual
 * clock and the remote record all hang off one guard, so steps within a test build on each other
 * and their order matters. Call indexes count from the start of the test unless the list is
 * cleared.
 */
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeBackend.h"
#include "support/LocalBackend.h"
#include "support/NetworkIdle.h"
#include "support/RemoteSwitch.h"
#include "support/ScriptedHttpServer.h"
#include "support/SignedInUserSetter.h"
#include "support/TestPaths.h"
#include "texts/SystemMessageTable.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

// Member order matters here: services is a reference into guard, and the repository is built from
// services, so guard must come first. Destruction runs the other way, which removes the repository
// before the services it uses.
class AppWriterProtocol : public ::testing::Test {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    test::FakeBackend backend;
    AppWriterRepository repository{services};

    void SetUp() override
    {
        services.notifier = notifier;
        // The repository member already exists when SetUp runs, so its calls reach the local
        // server because the endpoint is replaced here, ahead of initAppWriter.
        services.settings.set(QStringLiteral("backendEndpoint"), backend.server.baseUrl() + "/v1");
        services.remote.resetToDefaults();
        repository.initAppWriter();
        // Signs in "u1". Calls that take no user argument, such as requestKey(true), still send
        // this id.
        test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
    }
};

} // namespace

// Compares the request bodies as raw text, so field order, escaping and number format all count,
// not just the parsed values.
TEST_F(AppWriterProtocol, FunctionDataIsWellFormedJsonInTheBackendsFieldOrder)
{
    backend.functions["Send-Sms-Code"] = R"({"code":1,"message":"ok","smsCode":"123456"})";
    backend.functions["Check-Invite-Code"] = R"({"code":1,"message":"ok"})";
    backend.functions["Api-Key-Request"] = R"({"code":1,"message":"ok","apiKeys":["sk-1"]})";
    backend.functions["Auto-Code-Share"] = R"({"code":1,"message":"ok"})";
    backend.functions["Request-Log"] = R"({"code":1,"message":"ok"})";
    // Works on a copy of the current record and installs it whole. The proxy set here has to come
    // back in the body of the key request.
    GlobalRemoteConfig config = *services.remote.current();
    config.proxy = QStringLiteral("https://proxy.example");
    services.remote.install(config);

    // The quotes in this value would close the string and add an "admin" field if the body were
    // built by joining text. Escaped properly, the whole value stays inside one JSON string.
    const QString hostile = QStringLiteral("138\", \"admin\": true, \"x\": \"");
    QCoro::waitFor(repository.sendSmsCode(hostile));
    QCoro::waitFor(repository.existUserCode(hostile));
    QCoro::waitFor(repository.requestKey());
    // Title, address and prompt are sent percent-encoded as UTF-8, with a space as %20 and & as
    // %26. The user id, model and md5 go out as they are.
    QCoro::waitFor(repository.autoCodeShare(
        QStringLiteral("u1"), QStringLiteral("计算器 & co"), QStringLiteral("https://s/x.html"),
        QStringLiteral("做一个计算器"), QStringLiteral("gpt-4"), QStringLiteral("abc"), true));
    // The two logs differ in the multiple: the whole number 2.0 must keep its decimal in the text,
    // as 2.5 does.
    QCoro::waitFor(repository.requestLog(12, 2.0, true, QStringLiteral("u1")));
    QCoro::waitFor(repository.requestLog(3, 2.5, false, QStringLiteral("u1")));

    // One entry for each call above, in the same order. The fourth is two adjacent literals that
    // the compiler joins, so the list holds six strings for six calls.
    const QStringList expected{
        R"({"phoneNumber":"138\", \"admin\": true, \"x\": \""})",
        R"({"inviteCode":"138\", \"admin\": true, \"x\": \""})",
        R"({"checkHost":"CheckCircle","proxy":"https://proxy.example"})",
        R"({"userId":"u1","title":"%E8%AE%A1%E7%AE%97%E5%99%A8%20%26%20co","contentUrl":"https%3A%2F%2Fs%2Fx.html",)"
        R"("mainPrompt":"%E5%81%9A%E4%B8%80%E4%B8%AA%E8%AE%A1%E7%AE%97%E5%99%A8","useModel":"gpt-4","md5":"abc","deleted":true})",
        R"({"cost":12,"multiple":2.0,"useGPT4":true,"userId":"u1"})",
        R"({"cost":3,"multiple":2.5,"useGPT4":false,"userId":"u1"})",
    };
    // Has to stop the test on a mismatch, because the loop indexes the calls by the length of the
    // expected list.
    ASSERT_EQ(backend.calls.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(backend.calls[i].data, expected[i]) << backend.calls[i].function.toStdString();
}

// Passing an answer, a question and a session id sends the log to New-Request-Log, where a model
// name takes the place of the useGPT4 flag used by the short form.
TEST_F(AppWriterProtocol, QuestionAndAnswerLogsAreCutToTheConfiguredLengthAndPercentEncoded)
{
    backend.functions["New-Request-Log"] = R"({"code":1,"message":"ok"})";
    // 4999 letters and one Chinese character make 5000 UTF-16 units. The logged question is the
    // first 3000, so the last character is cut off and nothing in the rest needs encoding.
    const QString question = QString(4999, QLatin1Char('q')) + QStringLiteral("问");
    const auto logged = QCoro::waitFor(repository.requestLog(
        7, 1.0, false, QStringLiteral("u1"), QStringLiteral("答 a&b"), question, QStringLiteral("u1-1-2")));
    EXPECT_TRUE(logged.status);
    ASSERT_EQ(backend.calls.size(), 1);
    // ordered_json keeps the keys as they stand in the text. The plain json type would sort them,
    // and the key check below would no longer show the order that was sent.
    const auto data = nlohmann::ordered_json::parse(backend.calls[0].data.toStdString());
    EXPECT_EQ(data["model"], "gpt-3.5-turbo-0613");
    EXPECT_EQ(data["question"], std::string(3000, 'q'));
    EXPECT_EQ(data["answer"], "%E7%AD%94%20a%26b");
    EXPECT_EQ(data["sessionId"], "u1-1-2");
    std::vector<std::string> keys;
    for (const auto& [key, value] : data.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"cost", "multiple", "model", "userId", "question", "answer",
                                              "sessionId"}));

    EXPECT_EQ(AppWriterRepository::truncateString(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    // The emoji takes two UTF-16 units, so a cut at 2 would fall between its halves. The cut moves
    // back to 1 and leaves "a" instead of half a character.
    EXPECT_EQ(AppWriterRepository::truncateString(QStringLiteral("a😀b"), 2), QStringLiteral("a"));
}

// The document list says 10 and the refill function says 200, so the returned daily value shows
// which of the two was the source.
TEST_F(AppWriterProtocol, TheDailyRefillIsAskedAtMostOncePerPeriod)
{
    backend.documents = R"([{"$id":"c1","userId":"u1","fenxCoin":10,"fenxCoinVip":5}])";
    backend.functions["Full-Fenx-Coin"] =
        R"({"code":1,"message":"ok","fenxCoinData":{"documentId":"c1","dayFenxCoin":200,"vipFenxCoin":5,"isFull":true}})";
    EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("u1"))), (Coin{200, 5}));
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("今日的免费铎值已到账！")});
    // Still in the same period: the refill function is not asked, and the balance is the
    // document's 10, which the fake backend never changed.
    EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("u1"))), (Coin{10, 5}));
    // Twelve hours are 43,200,000 ms, enough to open the next period. The next call refills again,
    // which makes two function calls for three reads.
    guard.clock->advanceMs(12 * 3600'000);
    EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("u1"))), (Coin{200, 5}));
    EXPECT_EQ(backend.functionsCalled(), (QStringList{"Full-Fenx-Coin", "Full-Fenx-Coin"}));
    // Asked for the document's owner.
    EXPECT_EQ(backend.calls[0].data, R"({"fenxCoinDocumentId":"c1","userId":"u1"})");
}

// Follows three routes to a key: the new function answers, the new function refuses and the older
// one steps in, and the switch is off so that the new one is skipped.
TEST_F(AppWriterProtocol, GPT4KeysComeFromTheNewFunctionOrElseTheOlderOne)
{
    backend.functions["New-GPT4-Api-Key-Request"] =
        R"({"code":1,"message":"ok","gpt4Data":{"key":"sk-g4","url":"https://p","securityUrl":"","type":1,"fenxCoinTotalLimit":100}})";
    backend.functions["GPT4-Api-Key-Request"] = R"({"code":1,"message":"ok","apiKeys":["sk-old-g4"]})";
    auto key = QCoro::waitFor(repository.requestKey(true));
    EXPECT_EQ(key.data.value_or(QString()), QStringLiteral("sk-g4"));
    // The full record is kept in the secret store and must not show up under the same key in the
    // preferences.
    const auto stored = readGpt4RequestData(*guard.secrets);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fenxCoinTotalLimit, 100);
    // The answer carries no fenxCoinLimit, and a missing limit reads as -1, not as 0.
    EXPECT_EQ(stored->fenxCoinLimit, -1);
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kGPT4RequestData));
    // No balance has been read in this test, so both amounts go out as 0.
    EXPECT_EQ(backend.calls[0].data, R"({"userId":"u1","userFenxCoinVip":0,"userFenxCoin":0})");

    // Code 0 counts as a refusal even though the HTTP exchange worked, so the older function
    // supplies the key.
    backend.functions["New-GPT4-Api-Key-Request"] = R"({"code":0,"message":"暂未开通GPT-4"})";
    key = QCoro::waitFor(repository.requestKey(true));
    EXPECT_EQ(key.data.value_or(QString()), QStringLiteral("sk-old-g4"));

    test::setSwitch(services.remote, funckeys::kEnableNewGPT4ApiKeyRequest, false);
    // Cleared so that the list below holds just the calls made with the switch off.
    backend.calls.clear();
    QCoro::waitFor(repository.requestKey(true));
    EXPECT_EQ(backend.functionsCalled(), QStringList{"GPT4-Api-Key-Request"});
}

// Covers the conditions for asking (switch on, version newer) and the two moments at which the
// version is stored, chosen by the argument: after success for true, at once for false.
TEST_F(AppWriterProtocol, SystemMessagesAreFetchedOnlyWhenTheServiceHasANewerVersion)
{
    backend.functions["System-Message"] =
        R"({"code":1,"message":"ok","messageList":[{"question":"kFullCoinCKey","answer":"铎值来了","minAppVersionString":"0","maxAppVersionString":"0","type":"copywriting","platform":"all"}]})";
    // Starts from the current record so that changing the version leaves the rest of the record,
    // such as the switches, in place.
    auto setVersion = [this](int version) {
        GlobalRemoteConfig config = *services.remote.current();
        config.systemMessageVersion = version;
        services.remote.install(config);
    };
    setVersion(14);
    repository.requestSystemMessageAndFill(true); // the switch is off by default
    test::setSwitch(services.remote, funckeys::kEnableSystemMessageRequest, true);
    // No version is in the preferences yet. 13 still brings no request while 14 does, so the
    // client starts from a version of its own.
    setVersion(13);
    repository.requestSystemMessageAndFill(true);
    // The request runs in the background. Without this wait an empty call list could just mean
    // that a call had not arrived yet.
    ASSERT_TRUE(test::waitForRequestsToEnd(services.network));
    EXPECT_TRUE(backend.calls.isEmpty());

    setVersion(14);
    repository.requestSystemMessageAndFill(true);
    EXPECT_FALSE(
        guard.preferences->contains(prefkeys::kSystemMessageVersion)); // after a sign-in: once it worked
    // Runs the event loop until the background request has stored its version, for at most ten
    // seconds.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return guard.preferences->contains(prefkeys::kSystemMessageVersion); }, 10000));
    EXPECT_EQ(guard.preferences->getInt(prefkeys::kSystemMessageVersion), 14);
    EXPECT_EQ(services.texts.randomOneCopywritingMessage(QStringLiteral("kFullCoinCKey"), QString()),
              QStringLiteral("铎值来了"));
    // The platform name is filled in from the services, so the check holds on whichever system
    // runs the tests.
    EXPECT_EQ(backend.calls[0].data,
              QStringLiteral(R"({"userId":"u1","platform":"%1","currentVersion":"1.9.6"})")
                  .arg(operatingSystemName(services.platform.os)));

    // The periodic refresh stores the version at once, so a failing call is not repeated; the messages
    // stored before are filled in again.
    setVersion(15);
    backend.functions["System-Message"] = R"({"code":0,"message":"维护中"})";
    // Created before the call, so that the signal is caught however early it is sent.
    QSignalSpy filled(&repository, &AppWriterRepository::systemMessagesFilled);
    repository.requestSystemMessageAndFill(false);
    // Read before the event loop runs again, which proves that 15 was stored without waiting for
    // the answer.
    EXPECT_EQ(guard.preferences->getInt(prefkeys::kSystemMessageVersion), 15);
    EXPECT_TRUE(filled.wait(10000));
}

// Counts backend calls to tell a cached record from a fetched one: the first call fetches, the
// second is served from the cache, a forced one fetches again, and so does one that finds an
// expired record.
TEST_F(AppWriterProtocol, StorageCredentialsAreCachedEncipheredUntilThePeriodEndsOrTheyExpire)
{
    const auto credentials = [](const char* expiration) {
        return std::string(
                   R"({"code":1,"message":"ok","data":{"accessKeyId":"STS.id","accessKeySecret":"secret-xyz",)"
                   R"("securityToken":"token-abc","expiration":")") +
               expiration + R"(","ossEndpoint":"oss-cn-hangzhou.aliyuncs.com","bucketName":"fenx"}})";
    };
    // The manual clock stands at 2023-11-14T22:13:20Z.
    backend.functions["Aliyun-OSS"] = credentials("2023-11-15T10:00:00Z");
    const auto first = QCoro::waitFor(repository.fetchAliOSSData());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accessKeySecret, QStringLiteral("secret-xyz"));
    // The secret store gives the record back in readable form, secret included. The preferences
    // must hold nothing under that key.
    const QString stored = guard.secrets->read(prefkeys::kAliOSSData).value.value_or(QString());
    EXPECT_TRUE(stored.contains(QStringLiteral("secret-xyz")));
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kAliOSSData));

    EXPECT_EQ(QCoro::waitFor(repository.fetchAliOSSData()), first); // cached
    EXPECT_EQ(backend.calls.size(), 1);
    QCoro::waitFor(repository.fetchAliOSSData(true)); // forced
    EXPECT_EQ(backend.calls.size(), 2);

    backend.functions["Aliyun-OSS"] = credentials("2023-11-14T22:00:00Z"); // already past
    QCoro::waitFor(repository.fetchAliOSSData(true));
    backend.functions["Aliyun-OSS"] = credentials("2023-11-15T10:00:00Z");
    // One minute moves the clock to 22:14:20, past the 22:00:00 expiry. The expiry causes the new
    // fetch, the fourth call in all.
    guard.clock->advanceMs(60'000);
    EXPECT_TRUE(QCoro::waitFor(repository.fetchAliOSSData())); // expired: asked again within the period
    EXPECT_EQ(backend.calls.size(), 4);

    // A failed refresh gives none even though a record is cached.
    backend.functions["Aliyun-OSS"] = R"({"code":0,"message":"稍后再试"})";
    EXPECT_FALSE(QCoro::waitFor(repository.fetchAliOSSData(true)));
    // The fourth fetch had stored the same content as the first, so the early copy still serves
    // for comparison. The failed refresh must not have overwritten or removed it.
    EXPECT_EQ(guard.secrets->read(prefkeys::kAliOSSData).value, stored);
}

// The accounts are listed first, then the one whose apiKeys contain the refused key is updated.
// "sk-bad" belongs to a2, so a1 stays untouched.
TEST_F(AppWriterProtocol, ARefusedServiceKeyMarksItsAccount)
{
    backend.documents =
        R"([{"$id":"a1","apiKeys":["sk-other"],"state":1},{"$id":"a2","apiKeys":["sk-bad","sk-x"],"state":1}])";
    QCoro::waitFor(repository.invalidAIAccount(QStringLiteral("sk-bad"), 401));
    ASSERT_EQ(backend.updates.size(), 1);
    // The state becomes the negated HTTP status, here 401 to -401, and the money is set to -1.
    EXPECT_EQ(backend.updates[0], R"({"data":{"currentMoney":-1,"state":-401}})");
    const auto& listed = backend.server.requests().first().path;
    // The path is decoded before the search, so the check does not depend on how brackets and
    // parentheses were encoded.
    EXPECT_TRUE(QUrl::fromPercentEncoding(listed).contains(QStringLiteral("queries[0]=limit(100)")));
    EXPECT_TRUE(backend.server.requests().last().path.endsWith("/documents/a2"));
}

// The two pages differ in strictness: missing texts on the invite page become empty strings, while
// a missing field in an example entry makes that page fail.
TEST_F(AppWriterProtocol, PagesAreReadFromTheirFunctions)
{
    backend.functions["Reward-Fenx-Coin-Page"] =
        R"({"code":1,"message":"ok","pageData":{"inviteDescript":"邀请","myInviteCode":"AB12","copyDescript":"复制","inviteUserList":[{"inviteTime":"2026-01-01","inviteePhoneNumber":"139****0001"}],"fenxCoinVipAdd":100}})";
    const auto invite = QCoro::waitFor(repository.queryInviteModel(QStringLiteral("u1")));
    ASSERT_TRUE(invite.status) << invite.msg.toStdString();
    EXPECT_EQ(invite.data->myInviteCode, QStringLiteral("AB12"));
    // The answer has no "descript" field, and the inviteUserList entry has no userId. Both read as
    // empty and the page still succeeds.
    EXPECT_EQ(invite.data->descript, QString());
    ASSERT_EQ(invite.data->inviteUserList.size(), 1);
    EXPECT_EQ(invite.data->inviteUserList[0].userId, QString());
    EXPECT_EQ(invite.data->fenxCoinVipAdd, 100);

    backend.functions["Auto-Code-Example-Page"] =
        R"({"code":1,"message":"ok","pageData":{"size":1,"page":0,"autoCodeExampleList":[{"title":"t","contentUrl":"c","mainPrompt":"p","md5":"m"}]}})";
    const auto broken = QCoro::waitFor(repository.queryAutoCodeExample(QStringLiteral("u1"), true));
    EXPECT_FALSE(broken.status); // an entry without "useModel" fails the whole page
    EXPECT_EQ(backend.calls.last().data, R"({"userId":"u1","isRecommend":true})");
}

// Feeds answers that cannot be read and checks that the preference text stays the same to the
// letter, then that a readable list replaces it.
TEST_F(AppWriterProtocol, SystemMessagesThatCannotBeReadLeaveTheStoredTableAsItWas)
{
    const std::string deep = test::dataFile(QStringLiteral("remote/deep_array.json")).toStdString();
    // An empty file would still make the first two answers unreadable and let them pass for the
    // wrong reason.
    ASSERT_FALSE(deep.empty());
    const std::string entry =
        R"({"question":"kKey","answer":"存着的","minAppVersionString":"0","maxAppVersionString":"0","type":"copywriting","platform":"all"})";
    const QString stored = QString::fromStdString("[" + entry + "]");
    struct Case {
        const char* why;
        std::string answer;
    };
    const Case cases[] = {
        {"a deeply nested list", R"({"code":1,"message":"ok","messageList":)" + deep + "}"},
        {"a deeply nested entry", R"({"code":1,"message":"ok","messageList":[{"question":)" + deep + "}]}"},
        {"an entry that is a list", R"({"code":1,"message":"ok","messageList":[["kKey"]]})"},
        {"an entry without its platform",
         R"({"code":1,"message":"ok","messageList":[{"question":"kKey","answer":"新的","minAppVersionString":"0","maxAppVersionString":"0","type":"copywriting"}]})"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that one case cannot spoil the next.
        guard.preferences->setString(prefkeys::kSystemMessage, stored);
        backend.functions["System-Message"] = c.answer;
        const auto result =
            QCoro::waitFor(repository.systemMessage(QStringLiteral("u1"), QStringLiteral("1.9.6")));
        EXPECT_EQ(guard.preferences->getString(prefkeys::kSystemMessage), stored) << c.why;
        // A case may end with or without success. If it reports success, the message handed out
        // must be the stored one, not something taken from the bad answer.
        if (result.status) {
            ASSERT_TRUE(result.data) << c.why;
            EXPECT_EQ(result.data->value(0).answer, QStringLiteral("存着的")) << c.why;
        }
    }

    // A readable list is stored as the client writes it.
    backend.functions["System-Message"] =
        R"({"code":1,"message":"ok","messageList":[{"platform":"all","type":"copywriting","question":"kKey","answer":"新的","minAppVersionString":"0","maxAppVersionString":"0","extra":[1]}]})";
    const auto fresh =
        QCoro::waitFor(repository.systemMessage(QStringLiteral("u1"), QStringLiteral("1.9.6")));
    ASSERT_TRUE(fresh.status && fresh.data);
    EXPECT_EQ(fresh.data->value(0).answer, QStringLiteral("新的"));
    // The stored text is written out from the parsed entries: the unknown "extra" field is gone
    // and the fields are in the client's order, not the answer's.
    EXPECT_EQ(
        guard.preferences->getString(prefkeys::kSystemMessage),
        QStringLiteral(
            R"([{"question":"kKey","answer":"新的","minAppVersionString":"0","maxAppVersionString":"0","type":"copywriting","platform":"all"}])"));
}

// Covers two extremes: a document list nested too deeply gives an empty balance, and numbers at
// the edge of 64 bits are clamped.
TEST_F(AppWriterProtocol, BackendAnswersAreDepthLimitedAndBalancesBounded)
{
    backend.documents = test::dataFile(QStringLiteral("remote/deep_array.json"));
    ASSERT_FALSE(backend.documents.isEmpty());
    EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("u1"))), Coin{});

    // The first number is 2^64-1, too large for a signed 64-bit integer, and the second is the
    // smallest one. They come back as plus and minus 10^15.
    backend.documents =
        R"([{"$id":"d1","userId":"u1","fenxCoin":18446744073709551615,"fenxCoinVip":-9223372036854775808}])";
    const Coin coin = QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("u1")));
    EXPECT_EQ(coin.daily, 1'000'000'000'000'000);
    EXPECT_EQ(coin.permanent, -1'000'000'000'000'000);
}
