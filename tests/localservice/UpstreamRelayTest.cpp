#include "OpenAiServiceFixture.h"

#include <QThread>

using namespace fenx::test;

namespace {

const QByteArray kUpstreamKey = "sk-upstream-only-key";

// The service under test relays to a second service that accepts only the upstream key.
class UpstreamRelayTest : public OpenAiServiceFixture {
protected:
    void SetUp() override
    {
        OpenAiServiceFixture::SetUp();
        ASSERT_TRUE(upstreamDir.isValid());
        QFile keys(upstreamDir.filePath("keys.json"));
        ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
        // The raw string pieces close around the key, so it becomes a property name under "keys"
        // with an empty object as its value.
        keys.write(R"({"acceptPrefix": "", "keys": {")" + kUpstreamKey + R"(": {}}})");
        // Closing flushes the file before the upstream process starts and reads it.
        keys.close();
        upstream = std::make_unique<LocalServiceProcess>(upstreamDir.path());
        QString problem;
        ASSERT_TRUE(upstream->start(&problem)) << problem.toStdString();
        relayTo(upstream->origin());
        start();
    }

    // Replaces the whole upstream.json, so a later call redirects the running service and also
    // puts the right upstream key back.
    void relayTo(const QString& baseUrl)
    {
        writeData(
            "upstream.json",
            QJsonDocument(QJsonObject{{"baseUrl", baseUrl}, {"apiKey", QString(kUpstreamKey)}}).toJson());
    }

    // Goes around the relay with the upstream key, giving the reference reply that a relayed one
    // is measured against.
    RawResponse direct(const QByteArray& path, const QByteArray& body)
    {
        RawClient client(upstream->port());
        client.send("POST", path, {"Authorization: Bearer " + kUpstreamKey}, body);
        return client.readToEnd();
    }

    // Declared before the process that uses it: members are destroyed in reverse order, so the
    // process object goes before its folder is deleted.
    QTemporaryDir upstreamDir;
    std::unique_ptr<LocalServiceProcess> upstream;
};

TEST_F(UpstreamRelayTest, StreamsAreRelayedWithTheUpstreamKey)
{
    const QByteArray body = chatBody("经由上游回答");
    const RawResponse relayed = post("/security/v1/chat/completions", body);
    ASSERT_EQ(relayed.status, 200);
    EXPECT_EQ(relayed.header("content-type"), "text/event-stream");
    EXPECT_TRUE(relayed.complete);
    EXPECT_EQ(comparable(chunksOf(relayed)), comparable(chunksOf(direct("/v1/chat/completions", body))));
    EXPECT_EQ(eventData(relayed.body).last(), "[DONE]");

    // The client's key is still checked here, and never reaches the upstream.
    EXPECT_EQ(post("/v1/chat/completions", body, "sk-wrong").status, 401);
    EXPECT_EQ(direct("/v1/chat/completions", body).status, 200);
}

TEST_F(UpstreamRelayTest, WholeAnswersAndCompletionsAreRelayed)
{
    const RawResponse whole = post("/v1/chat/completions", chatBody("经由上游回答", "gpt-4-0613", false));
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.json()["object"].toString(), "chat.completion");
    EXPECT_EQ(whole.json()["model"].toString(), "gpt-4-0613");

    // In a raw string \n stays two characters, which JSON then reads as an escaped newline.
    const QByteArray prompt = R"({"model": "text-ada-001", "prompt": "\n", "max_tokens": 1})";
    const RawResponse completion = post("/v1/completions", prompt);
    ASSERT_EQ(completion.status, 200);
    EXPECT_EQ(completion.json()["object"].toString(), "text_completion");
}

TEST_F(UpstreamRelayTest, UpstreamFailuresReachTheClient)
{
    // The failure mode travels in the base URL's path, so the same upstream process can be made to
    // misbehave without a restart.
    relayTo(upstream->origin() + "/mode/status=429");
    const RawResponse limited = post("/v1/chat/completions", chatBody("你好"));
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.body.contains("rate_limit_exceeded"));

    // The upstream's own key check: a key it does not know.
    writeData("upstream.json",
              QJsonDocument(QJsonObject{{"baseUrl", upstream->origin()}, {"apiKey", "sk-nope"}}).toJson());
    // The client's key is unchanged here, so this 401 is the upstream's answer handed through.
    const RawResponse refused = post("/v1/chat/completions", chatBody("你好"));
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.body.contains("invalid_api_key"));

    // Whether the upstream's cut is passed on depends on the network stack noticing it; what was sent
    // before it always is.
    relayTo(upstream->origin() + "/mode/drop-after=2");
    const RawResponse cut = post("/v1/chat/completions", chatBody("你好"));
    // The status was sent before the cut, so it stays 200; the missing [DONE] is what tells the
    // client that the answer is incomplete.
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(contentsOf(cut).size(), 2);
    EXPECT_FALSE(cut.body.contains("[DONE]"));

    // Taken before stop(), to build an address at which the upstream no longer answers: 502,
    // against 500 below for a base URL that cannot be used at all.
    const quint16 gone = upstream->port();
    upstream->stop();
    relayTo(QStringLiteral("http://127.0.0.1:%1").arg(gone));
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好")).status, 502);

    writeData("upstream.json", R"({"baseUrl": "not a url"})");
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好")).status, 500);
}

TEST_F(UpstreamRelayTest, AClientHangingUpOnARelayedStreamDoesNotHurtTheService)
{
    // 200 events 20 ms apart last about 4 seconds, so the stream is still running when the client
    // leaves.
    relayTo(upstream->origin() + "/mode/event-delay-ms=20,events=200");
    RawClient client(service->port());
    client.send("POST", "/v1/chat/completions", {"Authorization: Bearer " + kLocalKey}, chatBody("你好"));
    // Waiting for the first event makes the hang-up fall in mid-stream rather than before the
    // relay has begun.
    EXPECT_TRUE(client.readUntil("data: "));
    client.hangUp();
    // The service is a process of its own and says nothing when it notices the hang-up: its relay
    // writes again within 20 ms, so this leaves it many writes to the closed connection first.
    QThread::msleep(300);

    relayTo(upstream->origin());
    EXPECT_TRUE(post("/v1/chat/completions", chatBody("你好")).complete);
    EXPECT_EQ(get("/health").status, 200);
}

} // namespace
