// A private key change that fails its test, and what the chat sends and shows afterwards, on Linux.
#include "ChatFixture.h"

#include "chat/StreamMarkers.h"
#include "support/ScriptedHttpServer.h"
#include "texts/BuiltInSystemMessages.h"

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

const QByteArray kWorkingKey = "sk-working";
const QByteArray kServiceKeyPrefix = "sk-local-test-key-";

// An OpenAI endpoint that knows the working key (and, for chats, the local backend's service keys) and
// refuses every other key as OpenAI does. It records every request.
class KeyChange : public test::ChatFixture {
protected:
    ScriptedHttpServer openAi;
    bool refuseChats = false;

    void SetUp() override
    {
        ChatFixture::SetUp();
        services.platform.os = OperatingSystem::Linux;
        services.texts.fillSystemMessage(builtInSystemMessages(services.settings));
        openAi.setResponder([this](const ScriptedHttpServer::Request& request) {
            const QByteArray key = request.headers.value("authorization").mid(int(qstrlen("Bearer ")));
            const bool chat = request.path.endsWith("/chat/completions");
            const bool known = key == kWorkingKey || (chat && key.startsWith(kServiceKeyPrefix));
            if (!known || (chat && refuseChats))
                return ScriptedHttpServer::plainAnswer(
                    401, R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error",)"
                         R"("code":"invalid_api_key"}})");
            if (!chat)
                return ScriptedHttpServer::plainAnswer(
                    200, R"({"usage":{"total_tokens":1},"choices":[{"text":"ok"}]})");
            return ScriptedHttpServer::streamScript(
                {ScriptedHttpServer::contentEvent(QStringLiteral("好的")), "data: [DONE]\n\n"});
        });
        useProxy(openAi.baseUrl());
    }

    void setKey(const QByteArray& key) { QCoro::waitFor(user.setKey(QString::fromUtf8(key), chat.openAi())); }
    // The keys the chat requests went with.
    QList<QByteArray> chatKeys() const
    {
        QList<QByteArray> keys;
        for (const auto& request : openAi.requests()) {
            if (request.path.endsWith("/chat/completions"))
                keys << request.headers.value("authorization").mid(int(qstrlen("Bearer ")));
        }
        return keys;
    }
};

} // namespace

TEST_F(KeyChange, ARefusedChangeKeepsTheKeyInUseOrLeavesThePrivateMode)
{
    const QString refusal = QStringLiteral(
        "密钥无效, "
        "由于官方政策(与芬铎无关)，密钥的使用需要付费，请检查您的密钥有足够的额度，并且额度没有过期！");
    struct Case {
        const char* name;
        bool signedIn;
        bool working;             // a working private key was set before the change
        const char* answeredWith; // the key prefix of the chat request, or none when nothing is sent
    };
    const Case cases[] = {
        {"signed in, chatting with a private key", true, true, "sk-working"},
        {"signed in, in the private mode without a key", true, false, "sk-local-test-key-"},
        {"visitor with a key", false, true, "sk-working"},
        {"visitor without a key", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guard.secrets->remove(prefkeys::kPrivateOpenAiKey);
        if (c.signedIn)
            signIn();
        else
            ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
        if (c.working)
            setKey(kWorkingKey);
        else
            user.updateHasKey(true);
        ASSERT_TRUE(user.state().usePrivateKey);
        chat.clear();
        const qsizetype before = chatKeys().size();

        setKey("sk-mistyped");
        ASSERT_EQ(user.state().aiKeyState.status, KeyStatus::error);
        EXPECT_EQ(notifier->notices.last(), refusal);
        ask(QStringLiteral("你好"));
        const QList<QByteArray> sent = chatKeys().mid(before);
        if (c.answeredWith) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_TRUE(sent[0].startsWith(c.answeredWith)) << sent[0].toStdString();
            EXPECT_EQ(last().content, QStringLiteral("好的"));
        } else {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(last().content,
                      QStringLiteral("当前你处于私有模式，需要密钥才能对话，点击 这里 配置。"));
        }
    }
    for (const QByteArray& key : chatKeys()) {
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(QString::fromUtf8(key).contains(refusal));
    }
}

// The fault a new user met: every question in the private mode failed with the raw marker.
TEST_F(KeyChange, AKeyRefusedWhileChattingEndsInTheDesktopTextOnLinux)
{
    signIn();
    setKey(kWorkingKey);
    setKey("sk-mistyped");
    refuseChats = true;
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().status, MsgStatus::error);
    EXPECT_EQ(
        last().content,
        QStringLiteral("由于系统升级，如果无法使用 GPT4，请将 APP 升级到最新版本，其他问题，请重启 APP。"));
    for (const QByteArray& key : chatKeys())
        EXPECT_EQ(key, kWorkingKey); // also the resend after a fresh service key
}
