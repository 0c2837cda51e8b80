// Questions asked with a private key at the user's own OpenAI-compatible server: a second local service
// on a port of its own plays that server, and its request log tells which model it was asked for.
#include "ChatFixture.h"

#include "support/FakeHost.h"
#include "support/LocalServiceProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace fenx;

namespace {

// The key that the check accepts in these tests. The failing cases use other keys, so a stored
// kOwnKey shows that the earlier key was kept.
const QString kOwnKey = QStringLiteral("sk-local-own-server");
const QString kOwnModel = QStringLiteral("local-model-7");
// Both local services put this marker in their answers, as the GPT-4 test shows, so it proves a
// local answer but not which server gave it. The request logs settle that.
const QString kLocalAnswer = QStringLiteral("【本地应答】");

struct LoggedRequest {
    QString path;
    QString model;
    // Lets whole lists be compared with EXPECT_EQ, which checks the order and number of requests
    // as well as their fields.
    bool operator==(const LoggedRequest&) const = default;
};

// GoogleTest finds this operator through the argument's type and prints a readable path and model
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const LoggedRequest& request)
{
    return out << request.path.toStdString() << " " << request.model.toStdString();
}

// The chat and completion requests a local service has answered, from its request log.
QList<LoggedRequest> requestsLoggedIn(const QString& dataDir)
{
    QList<LoggedRequest> requests;
    QFile log(dataDir + QStringLiteral("/requests.log"));
    // A log that cannot be opened counts as no requests, so a size taken before the first request
    // is 0.
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    while (!log.atEnd()) {
        // A line that is not a JSON object still adds an entry, with an empty path and model, so
        // it shows up in the counts.
        const QJsonObject line = QJsonDocument::fromJson(log.readLine()).object();
        requests.append(
            {line.value(QStringLiteral("path")).toString(), line.value(QStringLiteral("model")).toString()});
    }
    return requests;
}

const LoggedRequest kKeyCheck{QStringLiteral("/v1/completions"), kOwnModel};
const LoggedRequest kChat{QStringLiteral("/v1/chat/completions"), kOwnModel};

class PrivateEndpointTest : public test::ChatFixture {
protected:
    QTemporaryDir ownData;
    // Must stay below ownData: members are built in declaration order and this one takes its path.
    // Destruction runs in reverse, so the process object goes before its directory.
    test::LocalServiceProcess own{ownData.path()};
    QTemporaryDir support;

    void SetUp() override
    {
        ChatFixture::SetUp();
        QString problem;
        ASSERT_TRUE(own.start(&problem)) << problem.toStdString();
        // service is used here, so the base SetUp has to run first. The redirect case needs two
        // different ports to lead away from the user's server.
        ASSERT_NE(own.port(), service->port());
        services.platform.paths = std::make_shared<test::FakePaths>(support.path());
    }

    // The base URL as the panel reads it, given with its version as servers often print it.
    PrivateEndpoint ownEndpoint(const QString& model = kOwnModel) const
    {
        // The logged paths must still hold /v1 once, so neither the version nor the trailing slash
        // given here may be doubled in a request.
        const BaseUrlReading reading = readBaseUrl(own.origin() + QStringLiteral("/v1/"));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(reading.accepted()) << reading.refusal.toStdString();
        return PrivateEndpoint{reading.baseUrl, model};
    }
    void setKey(const QString& key, const PrivateEndpoint& endpoint)
    {
        // Blocks until the coroutine has finished, so callers can examine the resulting state on
        // the next line.
        QCoro::waitFor(user.setKey(key, chat.openAi(), endpoint));
    }
    QList<LoggedRequest> ownRequests() const { return requestsLoggedIn(ownData.path()); }
    QList<LoggedRequest> serviceRequests() const { return requestsLoggedIn(dataDir->path()); }
};

} // namespace

TEST_F(PrivateEndpointTest, TheKeyIsCheckedAndQuestionsAnsweredAtTheOwnServerWithItsModel)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool autoCode;
    };
    const Case cases[] = {
        {"visitor", false, false},
        {"signed in, private mode", true, false},
        {"signed in, dudo", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            signIn();
            setBalances(1000000, 0);
        } else {
            ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
        }
        // The call flips the mode, so it is made only when the current mode differs from the one
        // the case wants.
        if (c.autoCode != user.state().useApp)
            user.toggleUseApp();
        chat.clear();
        // The logs keep growing across the cases. A passing case adds two entries to the user's
        // server, so the next one must compare only what follows its own starting size.
        const qsizetype ownBefore = ownRequests().size();
        const qsizetype serviceBefore = serviceRequests().size();

        setKey(kOwnKey, ownEndpoint());
        ASSERT_EQ(user.state().aiKeyState, (AiKeyState{KeyStatus::success, kOwnKey}));
        ASSERT_TRUE(user.state().usePrivateKey);
        ask(c.autoCode ? QStringLiteral("写一个计算器") : QStringLiteral("你好"));
        EXPECT_NE(last().status, MsgStatus::error) << last().content.toStdString();

        // Exactly one check followed by one chat, both with the user's model. A repeated, missing
        // or reordered request fails here.
        EXPECT_EQ(ownRequests().mid(ownBefore), (QList<LoggedRequest>{kKeyCheck, kChat}));
        EXPECT_EQ(serviceRequests().size(), serviceBefore) << "nothing went to the service's proxy";
        if (!c.autoCode) {
            EXPECT_TRUE(last().content.contains(kLocalAnswer)) << last().content.toStdString();
            EXPECT_TRUE(last().content.contains(QStringLiteral("你好")));
        }
    }
}

// A change that fails its check, at a server that refuses the key or at an address that redirects the key
// elsewhere, keeps the key, the base URL and the model in use, and questions go on with them.
TEST_F(PrivateEndpointTest, AFailedCheckKeepsTheWorkingKeyAndEndpoint)
{
    ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
    setKey(kOwnKey, ownEndpoint());
    ASSERT_EQ(user.state().aiKeyState.status, KeyStatus::success);
    // A copy taken before the failing changes, so that it cannot change along with the state it is
    // compared with.
    const PrivateEndpoint working = user.state().privateEndpoint;

    struct Case {
        const char* name;
        QString key;
        PrivateEndpoint endpoint;
    };
    // The first case also changes the model, and the last has an empty base URL, so keeping the
    // key alone would not pass.
    const Case cases[] = {
        {"a key the server refuses", QStringLiteral("sk-mistyped"),
         ownEndpoint(QStringLiteral("other-model"))},
        {"an address that redirects to another port", QStringLiteral("sk-local-moved"),
         PrivateEndpoint{own.origin() + QStringLiteral("/redirect/%1").arg(service->port()), QString()}},
        {"back to the service's proxies with a refused key", QStringLiteral("sk-mistyped"),
         PrivateEndpoint{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype serviceBefore = serviceRequests().size();
        setKey(c.key, c.endpoint);
        // The status reports the failed attempt while the key beside it is still the working one,
        // not the one just tried.
        ASSERT_EQ(user.state().aiKeyState, (AiKeyState{KeyStatus::error, kOwnKey}));
        EXPECT_EQ(user.state().privateEndpoint, working);
        // The stored values are checked as well as the state in memory, since either could be
        // overwritten without the other.
        EXPECT_EQ(guard.secrets->read(prefkeys::kPrivateOpenAiKey).value, kOwnKey);
        EXPECT_EQ(guard.preferences->getString(prefkeys::kPrivateOpenAiBaseUrl), working.baseUrl);
        EXPECT_EQ(guard.preferences->getString(prefkeys::kPrivateOpenAiModel), kOwnModel);
        // With an empty base URL the check is meant for the service itself, so its log may grow in
        // that case.
        if (!c.endpoint.baseUrl.isEmpty()) {
            EXPECT_EQ(serviceRequests().size(), serviceBefore) << "the key followed the redirect";
        }

        // Taken after the failed check, which may itself have added a request to this log. The
        // question must then add one chat and no new key check.
        const qsizetype ownBefore = ownRequests().size();
        chat.clear();
        ask(QStringLiteral("还在吗"));
        EXPECT_TRUE(last().content.contains(kLocalAnswer)) << last().content.toStdString();
        EXPECT_EQ(ownRequests().mid(ownBefore), QList<LoggedRequest>{kChat});
    }
}

// With GPT-4 a question goes with the service's GPT-4 key, which never goes to the user's own server.
TEST_F(PrivateEndpointTest, TheServicesGpt4KeyStaysWithTheServicesProxy)
{
    signIn();
    setBalances(1000000, 0);
    // The private endpoint is set up and working before GPT-4 is turned on, so the question has a
    // wrong server it could go to.
    setKey(kOwnKey, ownEndpoint());
    ASSERT_EQ(user.state().aiKeyState.status, KeyStatus::success);
    user.useGpt4Key(QStringLiteral("sk-local-service-gpt4"));
    user.toggleUseGPT4();
    ASSERT_TRUE(user.state().useGPT4);
    const qsizetype ownBefore = ownRequests().size();
    const qsizetype serviceBefore = serviceRequests().size();

    ask(QStringLiteral("你好"));
    EXPECT_TRUE(last().content.contains(kLocalAnswer)) << last().content.toStdString();
    EXPECT_EQ(ownRequests().size(), ownBefore);
    const QList<LoggedRequest> atService = serviceRequests().mid(serviceBefore);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(atService.size(), 1);
    EXPECT_EQ(atService[0].path, QStringLiteral("/v1/chat/completions"));
    EXPECT_NE(atService[0].model, kOwnModel);
}
