/*
 * Checks how the local service answers when a request asks it to misbehave: failure statuses,
 * re-cut streams, broken connections, stalls and errors in mid-stream. The modes travel in the
 * path, the query, a request header or the entry of the key used, joined by commas when there are
 * several. Answers are read as raw HTTP, so a test can look at single chunks and at how the body
 * ended as well as at the events inside. The service is started before a test body runs, and tests
 * that need the socket itself drive a RawClient directly.
 */
#include "OpenAiServiceFixture.h"

#include <QSet>
#include <QThread>
#include <functional>

using namespace fenx::test;

namespace {

// The split tests look for characters cut in two, so the answer to this question has to contain
// multi-byte UTF-8 text that is not escaped in the JSON.
const QString kQuestion = QStringLiteral("写一段python代码，算一算“芬铎”有几个字");

class StreamModesTest : public OpenAiServiceFixture {
protected:
    // Starts the service before the test body, so a test that writes a data file does so while the
    // service is already running.
    void SetUp() override
    {
        OpenAiServiceFixture::SetUp();
        start();
    }

    // The modes go into the path as they stand, so several are passed as one comma-separated
    // string such as "events=40,split=7".
    RawResponse chatWith(const QByteArray& modes, const QByteArray& key = kLocalKey)
    {
        return post("/mode/" + modes + "/v1/chat/completions", chatBody(kQuestion), key);
    }
};

// A sequence cut short decodes to U+FFFD, which encodes back to other bytes than the original, so
// the round trip differs exactly where a character was broken.
bool validUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The cases also spread the mode over the places it may stand in: in the path before or after
// "security", in the query, and in a header.
TEST_F(StreamModesTest, FailureStatusesComeWithTheBodiesRealServersSend)
{
    struct Case {
        QByteArray path;
        // Empty when the case sends no extra header.
        QByteArray header;
        int status;
        const char* type;
        const char* part; // of the body
    };
    const Case cases[] = {
        {"/mode/status=401/v1/chat/completions", {}, 401, "application/json", R"("code": "invalid_api_key")"},
        {"/v1/chat/completions?fenx-mode=status=429",
         {},
         429,
         "application/json",
         R"("code": "rate_limit_exceeded")"},
        {"/v1/chat/completions", "fenx-mode: status=500", 500, "text/html",
         "<title>500 Internal Server Error</title>"},
        {"/mode/status=404/v1/chat/completions", {}, 404, "text/html", "<h1>404 Not Found</h1>"},
        {"/security/mode/status=504/v1/chat/completions", {}, 504, "text/html", "<hr><center>nginx</center>"},
        {"/mode/status=502/v1/completions", {}, 502, "text/html", "502 Bad Gateway"},
        {"/mode/error=context_length_exceeded/v1/chat/completions",
         {},
         400,
         "application/json",
         R"("code": "context_length_exceeded")"},
        {"/mode/error=billing_not_active/v1/chat/completions",
         {},
         429,
         "application/json",
         R"("type": "billing_not_active")"},
        {"/mode/error=insufficient_quota/security/v1/chat/completions",
         {},
         429,
         "application/json",
         R"("code": "insufficient_quota")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.header.toStdString());
        // An empty header must become an empty list: RawClient::send ends each entry with CRLF, so
        // an empty entry would be a blank line that closes the request head too early.
        const RawResponse response =
            post(c.path, chatBody(kQuestion), kLocalKey,
                 c.header.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{c.header});
        EXPECT_EQ(response.status, c.status);
        EXPECT_TRUE(response.header("content-type").startsWith(c.type));
        EXPECT_TRUE(response.body.contains(c.part)) << response.body.toStdString();
        // For a body that is not chunked this means its size equals the Content-Length.
        EXPECT_TRUE(response.complete);
    }
    // A failure asked for is answered whatever the key.
    EXPECT_EQ(post("/mode/status=504/v1/chat/completions", chatBody(kQuestion), "sk-wrong").status, 504);
}

TEST_F(StreamModesTest, ReframedStreamsCarryTheSameEvents)
{
    // The stream without reframing is the reference: the other modes may change the bytes and the
    // cuts, but not the events read from them.
    const RawResponse plain = chatWith("events=40");
    const QList<QByteArray> plainData = eventData(plain.body);
    ASSERT_EQ(plainData.last(), "[DONE]");
    EXPECT_EQ(plain.chunks.size(), plainData.size()) << "one event a write";
    const QList<QJsonObject> expected = comparable(chunksOf(plain));

    using Check = std::function<void(const RawResponse&)>;
    // For modes where the checks shared by all cases, made in the loop below, are enough.
    const Check none = [](const RawResponse&) {};
    const QList<std::pair<QByteArray, Check>> cases{
        {"split=7",
         [](const RawResponse& r) {
             bool cutsACharacter = false;
             for (const QByteArray& chunk : r.chunks) {
                 // At most 7, not exactly 7, because the last piece holds whatever is left over.
                 EXPECT_LE(chunk.size(), 7);
                 cutsACharacter = cutsACharacter || !validUtf8(chunk);
             }
             // Without a cut inside a character the case would not show that a reader must join
             // the bytes before decoding them.
             EXPECT_TRUE(cutsACharacter);
         }},
        {"split=1",
         [](const RawResponse& r) {
             for (const QByteArray& chunk : r.chunks)
                 EXPECT_EQ(chunk.size(), 1);
         }},
        {"split=random:42",
         [](const RawResponse& r) {
             // Collects the distinct sizes: more than five of them show that the cuts vary and are
             // not one fixed length.
             QSet<qsizetype> sizes;
             bool cutsACharacter = false;
             for (const QByteArray& chunk : r.chunks) {
                 sizes.insert(chunk.size());
                 cutsACharacter = cutsACharacter || !validUtf8(chunk);
             }
             EXPECT_GT(sizes.size(), 5);
             EXPECT_TRUE(cutsACharacter);
         }},
        {"coalesce=3",
         [&](const RawResponse& r) {
             // Adding 2 before dividing rounds up: 42 events give 44 / 3 = 14 writes, and 43 give
             // 45 / 3 = 15.
             EXPECT_EQ(r.chunks.size(), (plainData.size() + 2) / 3);
             const QList<QByteArray> last = eventData(r.chunks.last());
             // Guards the indexing below. A failed ASSERT returns from this lambda only, so the
             // loop goes on with the next case. With groups filled from the front, three events
             // here also mean that the total is a multiple of 3.
             ASSERT_EQ(last.size(), 3);
             EXPECT_TRUE(last[0].contains(R"("delta":{"content":)"));
             EXPECT_TRUE(last[1].contains(R"("finish_reason":"stop")"));
             EXPECT_EQ(last[2], "[DONE]");
         }},
        {"coalesce=all", [](const RawResponse& r) { EXPECT_EQ(r.chunks.size(), 1); }},
        {"crlf",
         [](const RawResponse& r) {
             // Equal counts mean that no LF stands without a CR before it.
             EXPECT_EQ(r.body.count("\n"), r.body.count("\r\n"));
             EXPECT_TRUE(r.body.endsWith("data: [DONE]\r\n\r\n"));
         }},
        {"nospace",
         [](const RawResponse& r) {
             EXPECT_TRUE(r.body.startsWith("data:{"));
             // Covers the whole body, so the answer's own text must not contain this sequence
             // either.
             EXPECT_FALSE(r.body.contains("data: "));
         }},
        {"comments",
         [](const RawResponse& r) { EXPECT_TRUE(r.body.startsWith(": OPENROUTER PROCESSING\n\n")); }},
        {"crlf,nospace,comments,coalesce=2,split=random:3", none},
        {"event-delay-ms=1", none},
    };
    for (const auto& [modes, check] : cases) {
        SCOPED_TRACE(modes.toStdString());
        // The same events=40 as the reference, since another count would make the comparison with
        // the expected chunks fail.
        const RawResponse response = chatWith("events=40," + modes);
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(response.complete);
        EXPECT_EQ(comparable(chunksOf(response)), expected);
        EXPECT_EQ(eventData(response.body).last(), "[DONE]");
        check(response);
    }

    // The same seed cuts the same way.
    QList<qsizetype> first, second;
    // Sizes are compared instead of bytes, so fields that differ between two answers without
    // changing length do not matter.
    for (const QByteArray& chunk : chatWith("events=40,split=random:9").chunks)
        first.append(chunk.size());
    for (const QByteArray& chunk : chatWith("events=40,split=random:9").chunks)
        second.append(chunk.size());
    EXPECT_EQ(first, second);
}

TEST_F(StreamModesTest, DropAfterCutsTheConnectionAfterThatManyContentEvents)
{
    // The range runs from a cut before any content to a count beyond the 10 events available, and
    // adds reframing to show that it does not move the cut.
    for (const QByteArray modes : {"drop-after=0", "drop-after=1", "drop-after=3", "drop-after=3,split=5",
                                   "drop-after=3,coalesce=all", "drop-after=500"}) {
        SCOPED_TRACE(modes.toStdString());
        // Uses a client of its own because closedByServer() is needed. With no terminating chunk,
        // readToEnd keeps reading until the connection closes or its time is up.
        RawClient client(service->port());
        client.send("POST", "/mode/events=10," + modes + "/v1/chat/completions",
                    {"Authorization: Bearer " + kLocalKey}, chatBody(kQuestion));
        const RawResponse response = client.readToEnd();
        EXPECT_EQ(response.status, 200);
        EXPECT_TRUE(client.closedByServer());
        EXPECT_FALSE(response.complete);
        // Takes the first mode and skips the 11 characters of "drop-after=":
        // "drop-after=3,split=5" gives 3, while 500 is capped at the 10 events of the stream. Even
        // then the finish chunk and [DONE] must be missing.
        const qsizetype expected = qMin(10, modes.split(',').first().mid(11).toInt());
        EXPECT_EQ(contentsOf(response).size(), expected);
        EXPECT_FALSE(response.body.contains("[DONE]"));
        EXPECT_FALSE(response.body.contains(R"("finish_reason":"stop")"));
        // The cut falls between events, never inside one. This holds for drop-after=0 too, so an
        // event without content has been sent by then.
        EXPECT_TRUE(response.body.endsWith("}\n\n"));
    }
}

TEST_F(StreamModesTest, KeysCarryTheirModesAndRequestsOverrideThem)
{
    // Written after the service has started, so the keys must be picked up by a running service.
    writeData("keys.json", R"({"keys": {
        "sk-local-cut": {"mode": "drop-after=1"},
        "sk-local-tiny": {"mode": "split=3,events=20"},
        "sk-local-odd": {"mode": "wobble=1"}}})");
    const RawResponse cut = post("/v1/chat/completions", chatBody(kQuestion), "sk-local-cut");
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(contentsOf(cut).size(), 1);

    const RawResponse tiny = post("/v1/chat/completions", chatBody(kQuestion), "sk-local-tiny");
    EXPECT_TRUE(tiny.complete);
    EXPECT_EQ(contentsOf(tiny).size(), 20);
    for (const QByteArray& chunk : tiny.chunks)
        EXPECT_LE(chunk.size(), 3);
    // The request replaces the key's split but leaves its events=20 in force: modes are merged one
    // by one. A split size larger than the whole stream puts it into a single chunk.
    const RawResponse overridden =
        post("/mode/split=100000/v1/chat/completions", chatBody(kQuestion), "sk-local-tiny");
    EXPECT_EQ(overridden.chunks.size(), 1);
    EXPECT_EQ(contentsOf(overridden).size(), 20);

    // A bad mode in the key list is reported to the request that uses that key; the other keys of
    // the same file have just worked.
    const RawResponse odd = post("/v1/chat/completions", chatBody(kQuestion), "sk-local-odd");
    EXPECT_EQ(odd.status, 400);
    EXPECT_TRUE(odd.body.contains("wobble"));
}

TEST_F(StreamModesTest, TheDefaultKeyListHasMisbehavingKeys)
{
    // Relies on the key list the service has when this test writes none.
    const RawResponse dropped = post("/v1/chat/completions", chatBody(kQuestion), "sk-local-drop");
    EXPECT_FALSE(dropped.complete);
    EXPECT_EQ(contentsOf(dropped).size(), 3);
}

TEST_F(StreamModesTest, AnErrorEventCanEndTheStream)
{
    for (const int after : {0, 2, 5}) {
        SCOPED_TRACE(after);
        const RawResponse response = chatWith("events=10,error-midstream=" + QByteArray::number(after));
        // The HTTP body ends properly although the stream failed: a client learns of the failure
        // from the last event, not from the connection.
        EXPECT_TRUE(response.complete);
        EXPECT_EQ(contentsOf(response).size(), after);
        const QList<QByteArray> data = eventData(response.body);
        EXPECT_TRUE(data.last().startsWith(R"({"error":{"message":)"));
        const QJsonObject error = QJsonDocument::fromJson(data.last()).object()["error"].toObject();
        EXPECT_EQ(error["type"].toString(), "server_error");
        EXPECT_FALSE(response.body.contains("[DONE]"));
    }
    // Without a value the error comes after 2 content events.
    EXPECT_EQ(contentsOf(chatWith("events=10,error-midstream")).size(), 2);
}

TEST_F(StreamModesTest, UsageComesInAChunkWithoutChoicesBeforeDone)
{
    const RawResponse response = chatWith("usage");
    const QList<QByteArray> data = eventData(response.body);
    ASSERT_GE(data.size(), 3);
    EXPECT_EQ(data.last(), "[DONE]");
    // The last entry is [DONE], so the usage chunk is the one before it.
    const QJsonObject usage = QJsonDocument::fromJson(data[data.size() - 2]).object();
    EXPECT_EQ(usage["choices"].toArray().size(), 0);
    // The count is in code points: toUcs4 makes one entry of a character that takes two UTF-16
    // units in a QString.
    EXPECT_EQ(usage["usage"]["completion_tokens"].toInt(),
              contentsOf(response).join(QString()).toUcs4().size());
    EXPECT_EQ(usage["usage"]["total_tokens"].toInt(),
              usage["usage"]["prompt_tokens"].toInt() + usage["usage"]["completion_tokens"].toInt());
}

TEST_F(StreamModesTest, UsageChunkAskedByTheBody)
{
    struct Case {
        const char* name;
        QJsonValue streamOptions; // undefined: none in the body
        bool usage;
    };
    const Case cases[] = {
        {"include_usage", QJsonObject{{"include_usage", true}}, true},
        {"include_usage false", QJsonObject{{"include_usage", false}}, false},
        {"other stream options", QJsonObject{{"include_obfuscation", true}}, false},
        {"no stream options", QJsonValue::Undefined, false},
    };
    // Asking through the body must have the same effect as the usage mode, and neither a false
    // value nor another stream option may trigger it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject body = QJsonDocument::fromJson(chatBody(kQuestion)).object();
        if (!c.streamOptions.isUndefined())
            body.insert("stream_options", c.streamOptions);
        const RawResponse response =
            post("/v1/chat/completions", QJsonDocument(body).toJson(QJsonDocument::Compact));
        const QList<QJsonObject> chunks = chunksOf(response);
        ASSERT_GE(chunks.size(), 3);
        EXPECT_EQ(eventData(response.body).last(), "[DONE]");
        // With usage the last chunk has empty choices; without it the last chunk still has a
        // choice, so both expectations follow the same flag.
        const QJsonObject last = chunks.last();
        EXPECT_EQ(last.contains("usage"), c.usage);
        EXPECT_EQ(last["choices"].toArray().isEmpty(), c.usage);
        if (c.usage) {
            EXPECT_EQ(last["usage"]["completion_tokens"].toInt(),
                      contentsOf(response).join(QString()).toUcs4().size());
        }
    }
}

TEST_F(StreamModesTest, WholeAnswersAreDroppedBeforeTheyBegin)
{
    // The last argument turns streaming off; the completion body below does not ask for a stream
    // either.
    const QByteArray whole = chatBody(kQuestion, "gpt-3.5-turbo", false);
    const QByteArray completion = R"({"model": "gpt-3.5-turbo-instruct", "prompt": "Say this is a test"})";
    struct Case {
        QByteArray path;
        QByteArray key;
        QByteArray body;
    };
    const Case cases[] = {
        {"/mode/drop-after=3/v1/chat/completions", kLocalKey, whole},
        {"/mode/drop-after=0/v1/completions", kLocalKey, completion},
        {"/v1/chat/completions", "sk-local-drop", whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.key.toStdString());
        RawClient client(service->port());
        client.send("POST", c.path, {"Authorization: Bearer " + c.key}, c.body);
        // The parsed result is of no use here, as an empty answer parses to status 0; the raw
        // bytes are checked instead.
        client.readToEnd();
        EXPECT_TRUE(client.closedByServer());
        // Not even a status line may arrive, whatever count drop-after gives.
        EXPECT_TRUE(client.received().isEmpty()) << client.received().toStdString();
    }
}

TEST_F(StreamModesTest, AStalledWholeAnswerIsHeldBack)
{
    // The stall of 600000 ms is ten minutes, far longer than the test, so any byte seen here would
    // have come too early.
    RawClient stalled(service->port());
    stalled.send("POST", "/mode/stall-ms=600000/v1/chat/completions", {"Authorization: Bearer " + kLocalKey},
                 chatBody(kQuestion, "gpt-3.5-turbo", false));
    // Asked later and answered in full while the stalled one still waits.
    const RawResponse answered = post("/v1/chat/completions", chatBody(kQuestion, "gpt-3.5-turbo", false));
    EXPECT_EQ(answered.status, 200);
    EXPECT_TRUE(answered.complete);
    // Collects what has already arrived without waiting for more; received() alone would not read
    // the socket.
    stalled.waitForMore(0);
    EXPECT_TRUE(stalled.received().isEmpty()) << stalled.received().toStdString();
    stalled.hangUp();
}

TEST_F(StreamModesTest, DelaysHoldTheAnswerBack)
{
    RawClient delayed(service->port());
    delayed.send("POST", "/mode/head-delay-ms=400/v1/chat/completions",
                 {"Authorization: Bearer " + kLocalKey}, chatBody(kQuestion));
    // Looks 100 ms into a delay of 400 ms, which leaves a margin for a slow start.
    EXPECT_FALSE(delayed.waitForMore(100));
    const RawResponse late = delayed.readToEnd();
    EXPECT_EQ(late.status, 200);
    EXPECT_TRUE(late.complete);

    RawClient stalled(service->port());
    stalled.send("POST", "/mode/stall-ms=1000,stall-after=2/v1/chat/completions",
                 {"Authorization: Bearer " + kLocalKey}, chatBody(kQuestion));
    // The reading happens in the condition, so the body is empty. It ends at two content events,
    // or when a wait brings nothing.
    while (contentsOf(parseResponse(stalled.received())).size() < 2 && stalled.waitForMore(5000)) {
    }
    ASSERT_EQ(contentsOf(parseResponse(stalled.received())).size(), 2);
    // Falls well inside the stall of 1000 ms that follows the second content event.
    EXPECT_FALSE(stalled.waitForMore(100));
    const RawResponse resumed = stalled.readToEnd();
    EXPECT_TRUE(resumed.complete);
    // Neither request sets events, so both streams have the default length, and the stall must not
    // have lost or repeated any content.
    EXPECT_EQ(contentsOf(resumed), contentsOf(chatWith("split=1")));
}

TEST_F(StreamModesTest, ClientsHangingUpDoNotHurtTheService)
{
    const QList<QByteArray> modes{"event-delay-ms=20,events=200", "head-delay-ms=300", "stall-ms=300",
                                  "split=1,event-delay-ms=1", "drop-after=1,stall-ms=200,stall-after=1"};
    // Shared pointers, because a QList copies its elements and a RawClient holds a socket that
    // cannot be copied.
    QList<std::shared_ptr<RawClient>> clients;
    for (const QByteArray& mode : modes) {
        auto client = std::make_shared<RawClient>(service->port());
        client->send("POST", "/mode/" + mode + "/v1/chat/completions", {"Authorization: Bearer " + kLocalKey},
                     chatBody(kQuestion));
        // With a delayed head nothing has arrived yet, so that client leaves before the answer
        // begins. The others first read the head and wait up to 50 ms more, to leave in the middle
        // of it.
        if (!mode.startsWith("head")) {
            client->readUntil("\r\n\r\n");
            client->waitForMore(50);
        }
        client->hangUp();
        clients.append(client);
    }
    // The service is a process of its own and says nothing when it notices a hang-up: this
    // outlasts the slowest mode's next write (its 300 ms head or stall).
    QThread::msleep(700);

    // Checks both that the process still answers and that it can still stream a whole chat.
    const RawResponse health = get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    EXPECT_TRUE(chat("还在吗").complete);
}

TEST_F(StreamModesTest, UnknownModesAndBadValuesAreRefused)
{
    // Covers a number out of range, an unknown mode, an unknown error name, a negative time and a
    // switch given a wrong value.
    const QByteArray paths[] = {
        "/mode/split=0/v1/chat/completions",     "/v1/chat/completions?fenx-mode=nonsense",
        "/mode/status=99/v1/chat/completions",   "/mode/error=teapot/v1/chat/completions",
        "/mode/stall-ms=-1/v1/chat/completions", "/mode/crlf=2/v1/chat/completions"};
    for (const QByteArray& path : paths) {
        const RawResponse response = post(path, chatBody(kQuestion));
        EXPECT_EQ(response.status, 400) << path.toStdString();
        // The message must name fenx-mode even where the mode came in the path.
        EXPECT_TRUE(response.body.contains("fenx-mode")) << path.toStdString();
    }
}

} // namespace
