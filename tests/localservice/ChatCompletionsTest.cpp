/*
 * Checks the chat completions endpoint: the form of streamed and whole answers, the choice of
 * answer text, the key check and the refusal of unusable requests. SetUp() starts the service, so
 * the tests send requests straight away, and helpers inherited from the fixture split a streamed
 * body into events, chunks and pieces of text. Answers are made locally and depend on the
 * question, so tests can compare texts and count events exactly. Errors come as an object under
 * "error", which error() takes out of the response.
 */
#include "OpenAiServiceFixture.h"

#include <QMap>

using namespace fenx::test;

namespace {

class ChatCompletionsTest : public OpenAiServiceFixture {
protected:
    void SetUp() override
    {
        // The base class prepares the fixture first, and start() relies on that. An override that
        // leaves this call out would start the service on an unprepared fixture.
        OpenAiServiceFixture::SetUp();
        start();
    }

    QJsonObject error(const RawResponse& response) const { return response.json()["error"].toObject(); }
};

TEST_F(ChatCompletionsTest, StreamsTheEventsOfTheRealService)
{
    // The path with the "/security" prefix has to give the same stream as the plain one.
    for (const QByteArray path : {"/v1/chat/completions", "/security/v1/chat/completions"}) {
        SCOPED_TRACE(path.toStdString());
        const RawResponse response = chat("你好，芬铎", path);
        ASSERT_EQ(response.status, 200);
        EXPECT_EQ(response.header("content-type"), "text/event-stream");
        EXPECT_TRUE(response.complete);

        const QList<QByteArray> data = eventData(response.body);
        // The shortest stream with text has four events: the role, one piece of content, the final
        // chunk and [DONE].
        ASSERT_GE(data.size(), 4);
        EXPECT_EQ(data.last(), "[DONE]");
        // The blank line at the end matters, because in server-sent events it is what completes an
        // event.
        EXPECT_TRUE(response.body.endsWith("data: [DONE]\n\n"));
        const QList<QJsonObject> chunks = chunksOf(response);
        // The closing [DONE] is not JSON, so there is one chunk fewer than there are events.
        ASSERT_EQ(chunks.size(), data.size() - 1);

        const QString id = chunks.first()["id"].toString();
        EXPECT_TRUE(id.startsWith("chatcmpl-"));
        // The chunks of one answer have to agree in id, creation time and model, so that a client
        // can tell they belong together.
        for (const QJsonObject& chunk : chunks) {
            EXPECT_EQ(chunk["id"].toString(), id);
            EXPECT_EQ(chunk["object"].toString(), "chat.completion.chunk");
            EXPECT_EQ(chunk["created"], chunks.first()["created"]);
            EXPECT_EQ(chunk["model"].toString(), "gpt-3.5-turbo-0613");
        }
        auto choice = [](const QJsonObject& chunk) { return chunk["choices"].toArray().first().toObject(); };
        // The first chunk announces the role with empty content and leaves finish_reason null. The
        // last one has an empty delta and gives the reason, so text is found only between the two.
        EXPECT_EQ(choice(chunks.first())["delta"].toObject(),
                  (QJsonObject{{"role", "assistant"}, {"content", ""}}));
        EXPECT_TRUE(choice(chunks.first())["finish_reason"].isNull());
        EXPECT_EQ(choice(chunks.last())["delta"].toObject(), QJsonObject{});
        EXPECT_EQ(choice(chunks.last())["finish_reason"].toString(), "stop");

        const QStringList contents = contentsOf(response);
        // The first and last chunk carry no text; a stream of 10 chunks therefore has 8 pieces.
        EXPECT_EQ(contents.size(), chunks.size() - 2);
        // A piece holds one to four characters, counted as code points. QString::size() counts
        // UTF-16 units, where a character outside the basic plane takes two.
        for (const QString& piece : contents)
            EXPECT_TRUE(piece.size() >= 1 && piece.toUcs4().size() <= 4) << piece.toStdString();
        const QString text = contents.join(QString());
        EXPECT_TRUE(text.startsWith("【本地应答】")) << text.toStdString();
        EXPECT_TRUE(text.contains("你好，芬铎"));
    }
}

TEST_F(ChatCompletionsTest, AnswersAreDeterministicAndWholeWithoutStreaming)
{
    // Serves as the reference twice: for the same question streamed again, and for the whole
    // answers below. Those name another model, so the text must not depend on the model either.
    const QString streamed = contentsOf(chat("什么是流式应答？")).join(QString());
    EXPECT_EQ(contentsOf(chat("什么是流式应答？")).join(QString()), streamed);

    // A "stream" of false and an empty optional must both lead to one JSON object instead of
    // events.
    for (const std::optional<bool> stream : {std::optional<bool>(false), std::optional<bool>()}) {
        const RawResponse whole =
            post("/v1/chat/completions", chatBody("什么是流式应答？", "gpt-4-0613", stream));
        ASSERT_EQ(whole.status, 200);
        EXPECT_TRUE(whole.header("content-type").startsWith("application/json"));
        const QJsonObject body = whole.json();
        EXPECT_TRUE(body["id"].toString().startsWith("chatcmpl-"));
        EXPECT_EQ(body["object"].toString(), "chat.completion");
        EXPECT_EQ(body["model"].toString(), "gpt-4-0613");
        const QJsonObject choice = body["choices"].toArray().first().toObject();
        EXPECT_EQ(choice["message"].toObject(), (QJsonObject{{"role", "assistant"}, {"content", streamed}}));
        EXPECT_EQ(choice["finish_reason"].toString(), "stop");
        const QJsonObject usage = body["usage"].toObject();
        EXPECT_EQ(usage["total_tokens"].toInt(),
                  usage["prompt_tokens"].toInt() + usage["completion_tokens"].toInt());
        // The service counts one token per code point of the answer, so the expected number can be
        // worked out from the text.
        EXPECT_EQ(usage["completion_tokens"].toInt(), streamed.toUcs4().size());
    }
}

TEST_F(ChatCompletionsTest, QuestionsAboutCodeGetAFencedBlock)
{
    struct Case {
        const char* question;
        // Doubles as the switch for the check: with nullptr the answer must not contain a fence at
        // all.
        const char* fence; // nullptr: no code block
    };
    // The second row shows that upper case matches and that Python is used when the question names
    // no language. The third shows that asking for HTML gives a whole page instead.
    const Case cases[] = {
        {"写一段python代码", "```python\n"},
        {"Show me some CODE", "```python\n"},
        {"做一个 HTML 计数器页面", "```html\n<!DOCTYPE html>"},
        {"今天天气怎么样", nullptr},
    };
    for (const Case& c : cases) {
        const QString text = contentsOf(chat(QString::fromUtf8(c.question))).join(QString());
        if (c.fence) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.fence))) << c.question;
            // One fence opens the block and one closes it, so two means a single complete block.
            EXPECT_EQ(text.count("```"), 2) << c.question;
        } else {
            EXPECT_FALSE(text.contains("```")) << c.question;
        }
    }
}

TEST_F(ChatCompletionsTest, LongAnswersComeInTheAskedNumberOfEvents)
{
    // The number of content events can be set in four ways: in the question, by a request header,
    // by a path prefix and by a query parameter. Only events with text are counted, so 2000 means
    // 2000 pieces without the role and final chunks.
    EXPECT_EQ(contentsOf(chat("请给一个长回答 2000")).size(), 2000);
    EXPECT_EQ(contentsOf(chat("你好", "/v1/chat/completions", {"fenx-events: 20000"})).size(), 20000);
    EXPECT_EQ(contentsOf(chat("你好", "/mode/events=3/v1/chat/completions")).size(), 3);
    const RawResponse none = chat("你好", "/v1/chat/completions?fenx-mode=events=0");
    // With zero content events the frame of the stream still has to arrive.
    EXPECT_TRUE(contentsOf(none).isEmpty());
    EXPECT_EQ(eventData(none.body).size(), 3); // role, final, [DONE]
}

TEST_F(ChatCompletionsTest, KeysAreCheckedAgainstTheKeyList)
{
    struct Case {
        QByteArray key;
        int status;
        const char* type;
        const char* code; // nullptr: null
    };
    // The second key is accepted for its prefix alone. The revoked, quota and billing keys share
    // that prefix and are still refused, so a key's own entry has to win over the prefix.
    const Case cases[] = {
        {kLocalKey, 200, nullptr, nullptr},
        {"sk-local-made-up-for-this-test", 200, nullptr, nullptr},
        {"sk-wrong-0123456789abcdef", 401, "invalid_request_error", "invalid_api_key"},
        {"sk-local-revoked-0001", 401, "invalid_request_error", "invalid_api_key"},
        {"sk-local-quota-0001", 429, "insufficient_quota", "insufficient_quota"},
        {"sk-local-billing-0001", 429, "billing_not_active", nullptr},
        {"", 401, "invalid_request_error", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const RawResponse response = post("/v1/chat/completions", chatBody("你好"), c.key);
        EXPECT_EQ(response.status, c.status);
        if (c.status == 200) {
            EXPECT_FALSE(contentsOf(response).isEmpty());
            continue;
        }
        EXPECT_TRUE(response.header("content-type").startsWith("application/json"));
        const QJsonObject body = error(response);
        // keys() returns the names sorted, so this compares the complete set: a missing field
        // fails, and so does an extra one.
        EXPECT_EQ(body.keys(), (QStringList{"code", "message", "param", "type"}));
        EXPECT_EQ(body["type"].toString(), c.type);
        EXPECT_EQ(body["code"].toString(), c.code ? c.code : "");
        // A null code also reads as an empty string in the line above, so null has to be checked
        // separately.
        EXPECT_EQ(body["code"].isNull(), c.code == nullptr);
        EXPECT_TRUE(body["param"].isNull());
        // Leaves out the first three and the last four characters, which the message may show. For
        // a key of 25 characters the 18 in between must not appear in the answer. Keys of up to 8
        // characters are skipped.
        EXPECT_FALSE(c.key.size() > 8 && response.body.contains(c.key.mid(3, c.key.size() - 7)))
            << "the key is repeated in full";
    }

    const QString wrong =
        error(post("/v1/chat/completions", chatBody("你好"), "sk-wrong-0123456789abcdef"))["message"]
            .toString();
    // The mask keeps "sk-" and the last four characters, "cdef", and replaces the rest with stars.
    EXPECT_EQ(wrong, "Incorrect API key provided: sk-******************cdef. You can find your API key at "
                     "https://platform.openai.com/account/api-keys.");
    EXPECT_TRUE(error(post("/v1/chat/completions", chatBody("你好"), ""))["message"].toString().startsWith(
        "You didn't provide an API key."));
    EXPECT_TRUE(
        error(post("/v1/chat/completions", chatBody("你好"), "sk-local-quota-0001"))["message"]
            .toString()
            .startsWith("You exceeded your current quota, please check your plan and billing details."));
}

TEST_F(ChatCompletionsTest, TheKeyListIsReadForEveryRequest)
{
    // The file is replaced while the service runs, and the next request must already follow it
    // without a restart. An entry with an empty object is a valid key; an entry with "error" is
    // refused with that error.
    writeData(
        "keys.json",
        R"({"acceptPrefix": "", "keys": {"sk-listed": {}, "sk-broke": {"error": "insufficient_quota"}}})");
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), kLocalKey).status, 401);
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), "sk-listed").status, 200);
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), "sk-broke").status, 429);

    // Without "acceptPrefix" the local prefix is accepted.
    writeData("keys.json", R"({"keys": {}})");
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), kLocalKey).status, 200);
    // This key was valid under the previous list, so the refusal shows that old entries are not
    // remembered.
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), "sk-listed").status, 401);

    writeData("keys.json", "not json");
    // A list that cannot be parsed is the service's own failure, hence 500. A 401 would wrongly
    // blame the key.
    EXPECT_EQ(post("/v1/chat/completions", chatBody("你好"), kLocalKey).status, 500);
}

TEST_F(ChatCompletionsTest, MessagesLongerThanTheModelsContextAreRefused)
{
    const QMap<QString, int> contexts{
        {"gpt-3.5-turbo-0613", 4097}, {"gpt-3.5-turbo-16k-0613", 16000}, {"gpt-4-0613", 8192}};
    // Every request carries this system message too. The service counts one token per character,
    // five Chinese characters and two letters here, and that has to be taken off the room for the
    // question.
    const int systemMessage = 7; // "你的名字叫zu"
    for (auto it = contexts.begin(); it != contexts.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // For 4097 tokens this leaves 4090 characters. 4090 + 7 is exactly the limit and passes,
        // while 4091 + 7 = 4098 is refused, so both sides of the boundary are tested.
        const int room = it.value() - systemMessage;
        EXPECT_EQ(post("/v1/chat/completions", chatBody(QString(room, QChar(0x4e2d)), it.key())).status, 200);

        const RawResponse refused =
            post("/v1/chat/completions", chatBody(QString(room + 1, QChar(0x4e2d)), it.key()));
        ASSERT_EQ(refused.status, 400);
        const QJsonObject body = error(refused);
        EXPECT_EQ(body["code"].toString(), "context_length_exceeded");
        EXPECT_EQ(body["type"].toString(), "invalid_request_error");
        EXPECT_EQ(body["param"].toString(), "messages");
        // The message has to name the limit and the real count including the system message, for
        // instance 4097 and 4098.
        EXPECT_EQ(
            body["message"].toString(),
            QString("This model's maximum context length is %1 tokens. However, your messages resulted in "
                    "%2 tokens. Please reduce the length of the messages.")
                .arg(it.value())
                .arg(it.value() + 1));
    }
}

TEST_F(ChatCompletionsTest, BodiesTheServiceCannotUseAreRefused)
{
    // The four cases are text that is not JSON, JSON that is not an object, a missing model and
    // missing messages.
    const QByteArray bodies[] = {"not json", "[1, 2]", R"({"messages": []})", R"({"model": "gpt-4"})"};
    for (const QByteArray& body : bodies) {
        const RawResponse response = post("/v1/chat/completions", body);
        EXPECT_EQ(response.status, 400) << body.toStdString();
        EXPECT_EQ(error(response)["type"].toString(), "invalid_request_error") << body.toStdString();
    }
    // The key is checked before the body is read.
    EXPECT_EQ(post("/v1/chat/completions", "not json", "sk-wrong").status, 401);
}

} // namespace
