/*
 * Checks the service's search endpoint, its legacy completions and its refusal of other routes,
 * then mixes all kinds of answers on a client that keeps connections open. Each test gets its own
 * service, started in SetUp() on an empty data folder, so the built-in keys apply. Most requests
 * go through the fixture's get() and post(), which use a new connection each time; the last test
 * uses QNetworkAccessManager instead, because reuse is what it is about.
 */
#include "OpenAiServiceFixture.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

using namespace fenx::test;

namespace {

class SearchAndCompletionTest : public OpenAiServiceFixture {
protected:
    void SetUp() override
    {
        // The base class checks the temporary folder, which start() then hands to the service.
        OpenAiServiceFixture::SetUp();
        start();
    }

    QJsonArray search(const QByteArray& pathAndQuery)
    {
        const RawResponse response = get(pathAndQuery);
        // A failed expectation does not stop here: the body is still parsed, and one that is no
        // JSON array gives an empty array. Requests meant to fail therefore use get() and look at
        // the status.
        EXPECT_EQ(response.status, 200);
        return QJsonDocument::fromJson(response.body).array();
    }
};

TEST_F(SearchAndCompletionTest, SearchAnswersLabelledResultsForTheQuery)
{
    // The encoding is needed because a bare & would end the parameter and a bare + could be read
    // as a space; they travel as %26 and %2B.
    const QByteArray query = QUrl::toPercentEncoding("芬铎 & 流式 +1");
    const QJsonArray results = search("/search?q=" + query + "&max_results=3");
    ASSERT_EQ(results.size(), 3);
    for (const QJsonValue& value : results) {
        const QJsonObject result = value.toObject();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and also rules
        // out extra fields.
        EXPECT_EQ(result.keys(), (QStringList{"body", "href", "title"}));
        EXPECT_TRUE(result["body"].toString().contains("芬铎 & 流式 +1"));
        EXPECT_TRUE(result["body"].toString().startsWith("【本地搜索】"));
        EXPECT_TRUE(QUrl(result["href"].toString()).isValid());
    }
    // Asking again must give the very same results, so answers may not depend on time or chance.
    EXPECT_EQ(search("/search?q=" + query + "&max_results=3"), results);

    // Five results are the default, 0 is honoured as none, and 1000 is capped at 20. An empty
    // query finds nothing even when four results are asked for.
    EXPECT_EQ(search("/search?q=abc").size(), 5);
    EXPECT_EQ(search("/search?q=abc&max_results=0").size(), 0);
    EXPECT_EQ(search("/search?q=abc&max_results=1000").size(), 20);
    EXPECT_EQ(search("/search?q=&max_results=4").size(), 0);
    // Modes work on search too, both as a path prefix and as the fenx-mode query item.
    EXPECT_EQ(search("/mode/head-delay-ms=10/search?q=abc&max_results=2").size(), 2);
    EXPECT_EQ(get("/mode/status=500/search?q=abc").status, 500);
    EXPECT_EQ(get("/search?q=abc&fenx-mode=status=429").status, 429);
}

TEST_F(SearchAndCompletionTest, TheKeyTestGetsALegacyCompletion)
{
    // In a raw string the \n stays two characters, which JSON decodes to a single newline. That
    // one character is the prompt_tokens of 1 expected below.
    const QByteArray body = R"({"model": "text-ada-001", "prompt": "\n", "max_tokens": 1, "temperature": 0.7,
        "top_p": 1, "frequency_penalty": 0, "presence_penalty": 0, "stop": [" Q:", " A:"]})";
    for (const QByteArray path : {"/v1/completions", "/security/v1/completions"}) {
        SCOPED_TRACE(path.toStdString());
        const RawResponse response = post(path, body);
        ASSERT_EQ(response.status, 200);
        const QJsonObject completion = response.json();
        EXPECT_EQ(completion.keys(), (QStringList{"choices", "created", "id", "model", "object", "usage"}));
        EXPECT_TRUE(completion["id"].toString().startsWith("cmpl-"));
        EXPECT_EQ(completion["object"].toString(), "text_completion");
        EXPECT_EQ(completion["model"].toString(), "text-ada-001");
        const QJsonObject choice = completion["choices"].toArray().first().toObject();
        EXPECT_TRUE(choice["text"].toString().contains("【本地应答】"));
        EXPECT_EQ(choice["index"].toInt(), 0);
        EXPECT_TRUE(choice["logprobs"].isNull());
        EXPECT_EQ(choice["finish_reason"].toString(), "stop");
        const QJsonObject usage = completion["usage"].toObject();
        EXPECT_EQ(usage["prompt_tokens"].toInt(), 1);
        EXPECT_GT(usage["total_tokens"].toInt(), 1);
    }
    EXPECT_EQ(post("/v1/completions", body, "sk-wrong").status, 401);
    EXPECT_EQ(post("/v1/completions", body, "sk-local-quota-0001").status, 429);
}

TEST_F(SearchAndCompletionTest, OtherPathsAndMethodsAreNotServed)
{
    // A known path with the wrong method is answered like an unknown one, and a prefix with no
    // endpoint behind it leads nowhere.
    EXPECT_EQ(get("/v1/chat/completions").status, 404);
    EXPECT_EQ(post("/v1/models", "{}").status, 404);
    EXPECT_EQ(post("/security", "{}").status, 404);
    EXPECT_EQ(post("/mode/crlf", "{}").status, 404);
}

TEST_F(SearchAndCompletionTest, AClientReusingItsConnectionGetsEveryAnswer)
{
    // Shared by all requests below so that it can keep its connection alive and reuse it. An
    // answer with a wrong length or leftover bytes would then spoil the one after it, which
    // RawClient with its "Connection: close" could not show.
    QNetworkAccessManager network;
    auto send = [&](const QByteArray& path, const QByteArray& key, const QByteArray& body) {
        QNetworkRequest request(QUrl(service->origin() + path));
        QNetworkReply* reply = nullptr;
        // An empty body selects a GET without a key, as the search and health requests need.
        if (body.isEmpty()) {
            reply = network.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            request.setRawHeader("Authorization", "Bearer " + key);
            reply = network.post(request, body);
        }
        // The reply arrives through the event loop, so a local loop turns the call into a blocking
        // one.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Deletion waits for an event loop to run again, so the reply can still be read in the
        // return statement.
        reply->deleteLater();
        return std::pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         reply->readAll());
    };
    const QByteArray completion = R"({"model": "text-ada-001", "prompt": "\n", "max_tokens": 1})";
    // The second round makes a streamed chat follow the plain /health answer, an order that one
    // round would not cover.
    for (int round = 0; round < 2; ++round) {
        auto [status, body] = send("/v1/chat/completions", kLocalKey, chatBody("第一问"));
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(body.endsWith("data: [DONE]\n\n"));
        std::tie(status, body) = send("/v1/chat/completions", "sk-wrong", chatBody("第二问"));
        EXPECT_EQ(status, 401);
        EXPECT_TRUE(body.contains("invalid_api_key"));
        std::tie(status, body) = send("/v1/completions", kLocalKey, completion);
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(body.contains("text_completion"));
        std::tie(status, body) = send("/search?q=%E8%8A%AC&max_results=2", {}, {});
        EXPECT_EQ(QJsonDocument::fromJson(body).array().size(), 2);
        std::tie(status, body) = send("/mode/status=504/v1/chat/completions", kLocalKey, chatBody("第三问"));
        EXPECT_EQ(status, 504);
        std::tie(status, body) = send("/v1/chat/completions", kLocalKey, chatBody("第四问", "gpt-4", false));
        EXPECT_EQ(QJsonDocument::fromJson(body).object()["object"].toString(), "chat.completion");
        std::tie(status, body) = send("/health", {}, {});
        EXPECT_EQ(body, "ok");
    }
}

} // namespace
