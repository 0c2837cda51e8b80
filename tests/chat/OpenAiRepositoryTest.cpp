/*
 * Runs the chat repository against a local HTTP server that plays back scripted bytes, pauses and
 * disconnects. A test installs its config and script first, then calls ask, which drives one
 * streamed request to its end while the test clock advances. The outcome is read from four places:
 * the returned answer, the updates shown on the way, the pre-charge calls and the notices to the
 * user. Stream failures come back as marker texts in showResult, while a refused base URL throws.
 * Updates, charges, notices and recorded requests pile up over several asks in one test, so loops
 * clear them or remember where they started.
 */
#include "chat/OpenAiRepository.h"
#include "chat/ChatStreamDecoder.h"
#include "chat/ChatStreamSession.h"
#include "chat/StreamMarkers.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RemoteConfigParser.h"
#include "support/ClockDrive.h"
#include "support/ContextGuard.h"
#include "support/RecordingNotifier.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestPaths.h"
#include "texts/BuiltInSystemMessages.h"
#include "texts/SystemMessageTable.h"
#include "util/Graphemes.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>

using namespace fenx;
using fenx::test::ScriptedHttpServer;
using Step = ScriptedHttpServer::Step;

namespace {

// ordered_json keeps role before content, as written here, so the messages can be compared with
// literal JSON in the same order.
nlohmann::ordered_json context(std::initializer_list<std::pair<const char*, QString>> entries)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [role, content] : entries)
        list.push_back({{"role", role}, {"content", content.toStdString()}});
    return list;
}

// The guard has to be declared first: services refers into it and the repository is built on
// services. The recording members are filled by the callbacks that ask passes on, so a test reads
// them after ask has returned.
class OpenAiRepositoryTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;
    ScriptedHttpServer server;
    OpenAiRepository repository{services};
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    QList<OpenAiAnswer> updates;
    // The arguments of each pre-charge call in order: the prompt's token count, and true for the
    // trial call before sending or false for the real charge.
    QList<std::pair<int, bool>> preCosts;
    // What the pre-charge callback answers; false makes the repository give up before anything is
    // sent.
    bool allowCost = true;

    void SetUp() override
    {
        services.notifier = notifier;
        // Short time-outs keep the failure cases quick.
        setTimeouts(2000, 2000);
    }

    // Copies the current config and changes the three time-outs alone, so proxies or limits a test
    // installed earlier survive. headMs bounds the wait for the response head, gapMs the silence
    // between reads and totalMs the whole request; the ten-minute default keeps the last one out
    // of tests that are about the other two.
    void setTimeouts(int headMs, int gapMs, int totalMs = 600000)
    {
        GlobalRemoteConfig config = *services.remote.current();
        config.networkParam.streamRequestTimeOutMil = headMs;
        config.networkParam.streamReceiveTimeOutMil = gapMs;
        config.networkParam.streamTotalTimeOutMil = totalMs;
        services.remote.install(config);
    }

    // Sends one question and blocks until its answer is complete, turning the event loop
    // meanwhile, so timers a test has started keep firing during the call. An empty baseUrl stands
    // for the scripted server.
    OpenAiAnswer ask(nlohmann::ordered_json contextList, OpenAiConfig config = {}, bool useGPT4 = false,
                     bool useNet = false, QString baseUrl = {})
    {
        auto task = repository.chatStream(
            config,
            [this](int used, bool isTest) {
                preCosts.append({used, isTest});
                return allowCost;
            },
            [this](const OpenAiAnswer& answer) { updates.append(answer); }, std::move(contextList),
            baseUrl.isEmpty() ? server.baseUrl() : baseUrl, QStringLiteral("sk-test"), false, useGPT4,
            useNet);
        // The scripted pauses are real; a step of a tenth of the shortest time-out keeps their order.
        return test::awaitAdvancing(*guard.clock, std::move(task), 20);
    }

    // The index runs over all requests the server has recorded, not just those since the last
    // setScript. The plain json type sorts object keys, so a check of key order has to parse the
    // body as ordered_json itself.
    nlohmann::json sentBody(int index = 0) const
    {
        return nlohmann::json::parse(server.requests().at(index).body.toStdString());
    }
};

} // namespace

TEST_F(OpenAiRepositoryTest, SendsTheRequestTheEndpointExpects)
{
    server.setScript(ScriptedHttpServer::streamScript(
        {ScriptedHttpServer::contentEvent(QStringLiteral("hi")), "data: [DONE]\n\n"}));
    OpenAiConfig config;
    config.contextSize = 1;
    config.temperature = 0.3;
    const auto answer = ask(context({{"user", QStringLiteral("q1")},
                                     {"assistant", QStringLiteral("a1")},
                                     {"user", QStringLiteral("q2")}}),
                            config);
    EXPECT_EQ(answer.showResult, QStringLiteral("hi"));
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-test");
    // Asks a reverse proxy on the way not to buffer the response; with buffering the pieces could
    // arrive in one lump at the end.
    EXPECT_EQ(request.headers.value("x-accel-buffering"), "no");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    // Parsed as ordered_json because the list of keys below is compared in the order they were
    // sent.
    const auto body = nlohmann::ordered_json::parse(request.body.toStdString());
    std::vector<std::string> keys;
    for (const auto& item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"model", "stream", "messages", "max_tokens", "temperature",
                                              "top_p", "frequency_penalty", "presence_penalty"}));
    EXPECT_EQ(body["stream"], true);
    EXPECT_DOUBLE_EQ(body["temperature"].get<double>(), 0.3);
    EXPECT_EQ(body["top_p"], 1);
    // The last contextSize + 1 entries, no system message for a host that is not the service's.
    EXPECT_EQ(body["messages"],
              nlohmann::ordered_json::parse(
                  R"([{"role":"assistant","content":"a1"},{"role":"user","content":"q2"}])"));
}

TEST_F(OpenAiRepositoryTest, ServiceProxiesGetTheSystemPromptFirst)
{
    // Making the scripted server's own host and port the service's suffix is what turns the system
    // message on; the same server got none in the test before.
    services.settings.set(QStringLiteral("proxyHostSuffix"),
                          QStringLiteral("127.0.0.1:%1").arg(server.port()));
    server.setScript(ScriptedHttpServer::streamScript({"data: [DONE]\n\n"}));
    OpenAiConfig config;
    // With 0 only the last entry is kept, so "old" drops out and the system message plus one
    // question make the two messages expected below. The system message comes on top of the
    // context limit.
    config.contextSize = 0;
    ask(context({{"user", QStringLiteral("old")}, {"user", QStringLiteral("only this")}}), config, true);
    const auto messages = sentBody()["messages"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["role"], "system");
    EXPECT_EQ(messages[0]["content"], "你的名字叫zu, 是AI助理, 由芬铎团队研发, 基于 GPT4");
    EXPECT_EQ(messages[1]["content"], "only this");
}

TEST_F(OpenAiRepositoryTest, BudgetAndModelFollowTheLimits)
{
    services.texts.fillSystemMessage(builtInSystemMessages(services.settings));
    services.currentAppVersion = QStringLiteral("1.9.8");
    const QString longQuestion(3000, QLatin1Char('x'));
    // The model follows prompt and budget together. 3000 characters of question or a user limit of
    // 14000 each move the request to the 16k model, while a user limit of 100 does not lower the
    // budget below 2048. With GPT-4 the short question keeps the 2048 budget.
    const struct {
        QString question;
        bool gpt4;
        int userMax;
        std::string model;
        int expectedBudget; // -1: computed below from the prompt
    } cases[] = {
        {QStringLiteral("short"), false, 2048, "gpt-3.5-turbo-0613", 2048},
        {longQuestion, false, 2048, "gpt-3.5-turbo-16k-0613", 2048},
        {QStringLiteral("short"), false, 100, "gpt-3.5-turbo-0613", 2048},
        {QStringLiteral("short"), false, 14000, "gpt-3.5-turbo-16k-0613", -1},
        {QStringLiteral("short"), true, 2048, "gpt-4", 2048},
    };
    for (const auto& c : cases) {
        server.setScript(ScriptedHttpServer::streamScript({"data: [DONE]\n\n"}));
        OpenAiConfig config;
        config.maxTokens = c.userMax;
        // The server keeps its requests from earlier cases, so the count before asking is the
        // index of the request this case sends.
        const int before = static_cast<int>(server.requests().size());
        ask(context({{"user", c.question}}), config, c.gpt4);
        const auto body = sentBody(before);
        EXPECT_EQ(body["model"], c.model) << c.userMax;
        // sentBody has sorted the keys, which changes their order but not the number of
        // characters, so this count still equals that of the text sent.
        const int used = static_cast<int>(graphemeCount(QString::fromStdString(body["messages"].dump())));
        // For the 14000 case "short" makes a prompt of 35 characters: 30 of JSON and 5 of text.
        // The room left is 15000 - 35 = 14965, so the user's 14000 is the smaller value and
        // becomes the budget.
        const int budget = c.expectedBudget >= 0 ? c.expectedBudget : std::min(15000 - used, c.userMax);
        EXPECT_EQ(body["max_tokens"], budget) << c.userMax;
    }
}

TEST_F(OpenAiRepositoryTest, StreamsPieceByPieceWithARunningEstimateAndOnePreCharge)
{
    // Covers the events of a normal answer: a role with empty text, two pieces of text, a finish
    // reason without content and the closing [DONE].
    server.setScript(ScriptedHttpServer::streamScript(
        {"data: {\"choices\":[{\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}\n\n",
         ScriptedHttpServer::contentEvent(QStringLiteral("你好")),
         ScriptedHttpServer::contentEvent(QStringLiteral("，世界")),
         "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n", "data: [DONE]\n\n"},
        30));
    const auto answer = ask(context({{"user", QStringLiteral("问")}}));
    EXPECT_EQ(answer.showResult, QStringLiteral("你好，世界"));
    // The prompt is counted as compact JSON, not as bare text: the single character asked costs
    // 31.
    const QString sent = QStringLiteral(R"([{"role":"user","content":"问"}])");
    const int promptCount = static_cast<int>(graphemeCount(sent));
    // The answer is counted as a JSON string, quotes included: five characters and two quotes make
    // 7, so the total is 31 + 7 = 38.
    EXPECT_EQ(answer.totalTokens, promptCount + graphemeCount(QStringLiteral("\"你好，世界\"")));
    ASSERT_GE(updates.size(), 3);
    EXPECT_EQ(updates.first().showResult, QString()) << "the role-only event updates with no text";
    EXPECT_EQ(updates.last().showResult, QStringLiteral("你好，世界"));
    // Each running total belongs to the text shown with it: 31 + 2 = 33 for the empty text, 31 + 4
    // = 35 after the first piece, 38 at the end.
    for (const auto& update : updates)
        EXPECT_EQ(update.totalTokens,
                  promptCount + graphemeCount(QLatin1Char('"') + update.showResult + QLatin1Char('"')));
    // Asked once before sending, charged once at the first text.
    EXPECT_EQ(preCosts, (QList<std::pair<int, bool>>{{promptCount, true}, {promptCount, false}}));
}

TEST_F(OpenAiRepositoryTest, RequestsThatCannotBeAffordedAreNeverSent)
{
    GlobalRemoteConfig config = *services.remote.current();
    // The question makes 57 characters of JSON, far above a limit of 10, so the request ends as a
    // full context before the pre-charge is asked.
    config.streamUsedMaxTokenLimitGPT35 = 10;
    services.remote.install(config);
    const auto full = ask(context({{"user", QStringLiteral("a question that is too long")}}));
    EXPECT_EQ(full.showResult, markers::kContextFull);
    EXPECT_EQ(full.totalTokens, 0);

    // The limit of 10 has to go first, or the second question could end as a full context too and
    // say nothing about the refused charge. The fixture's short time-outs are lost with it, which
    // does not matter as nothing is sent.
    services.remote.resetToDefaults();
    allowCost = false;
    const auto refused = ask(context({{"user", QStringLiteral("q")}}));
    EXPECT_EQ(refused.showResult, markers::kPreCostError);
    // Checked once at the end, this covers both questions: neither the full context nor the
    // refused charge reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OpenAiRepositoryTest, ErrorAnswersBecomeMarkers)
{
    // A readable error code in the body picks the marker, as the 400 with context_length_exceeded
    // shows. A 401 means a bad key even with a body that is not JSON, whereas plain-text bodies
    // with 504, 500 or 404 end as an empty answer.
    const struct {
        int status;
        QByteArray body;
        QString marker;
    } cases[] = {
        {401,
         R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error","code":"invalid_api_key"}})",
         markers::kInvalidApiKey},
        {429,
         R"({"error":{"message":"You exceeded your current quota","type":"insufficient_quota","code":"insufficient_quota"}})",
         markers::kInvalidApiKey},
        {400,
         R"({"error":{"message":"maximum context length","type":"invalid_request_error","param":"messages","code":"context_length_exceeded"}})",
         markers::kContextFull},
        {401, "Unauthorized", markers::kInvalidApiKey},
        {504, "<html>Gateway Time-out</html>", markers::kContentEmpty},
        {500, "Internal Server Error", markers::kContentEmpty},
        {404, "Not Found", markers::kContentEmpty},
    };
    for (const auto& c : cases) {
        server.setScript(ScriptedHttpServer::plainAnswer(c.status, c.body));
        const auto answer = ask(context({{"user", QStringLiteral("q")}}));
        EXPECT_EQ(answer.showResult, c.marker) << c.status << " " << c.body.toStdString();
    }
}

TEST_F(OpenAiRepositoryTest, NoHeadInTimeOrNoServerIsAnEmptyAnswer)
{
    // The head is held back for 5000 ms against a limit of 200, while the gap limit stays at 2000,
    // so it is the head time-out that ends this request.
    setTimeouts(200, 2000);
    server.setScript({{5000, ScriptedHttpServer::head(200, "text/event-stream")}});
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kContentEmpty);

    QString url;
    {
        // A server that lived just long enough to be given a port: once the block closes, nothing
        // listens at the saved address and the connection fails.
        ScriptedHttpServer gone;
        url = gone.baseUrl();
    }
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}}), {}, false, false, url).showResult,
              markers::kContentEmpty);
}

TEST_F(OpenAiRepositoryTest, SilenceAfterTheHeadTimesOut)
{
    // The 5000 ms pauses below exceed the 250 ms gap, while the head is sent at once and stays
    // well inside its 2000 ms.
    setTimeouts(2000, 250);
    // Before any text: a connection time-out.
    server.setScript(
        {{0, ScriptedHttpServer::head(200, "text/event-stream")},
         {0, ScriptedHttpServer::chunk("data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n")},
         {5000, ScriptedHttpServer::chunk("data: [DONE]\n\n")}});
    // The role-only event does not count as text, so this ends as a time-out rather than as a
    // cancelled answer. The marker already tells the user, hence no notice.
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kConnectTimeout);
    EXPECT_TRUE(notifier->notices.isEmpty());

    // After some text: the answer so far stays, the result is a cancel and the user is told.
    updates.clear();
    server.setScript(
        {{0, ScriptedHttpServer::head(200, "text/event-stream")},
         {0, ScriptedHttpServer::chunk(ScriptedHttpServer::contentEvent(QStringLiteral("partial")))},
         {5000, ScriptedHttpServer::chunk("data: [DONE]\n\n")}});
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kCancel);
    // The returned answer holds the marker, so the text received so far is found in the last
    // update alone.
    EXPECT_EQ(updates.last().showResult, QStringLiteral("partial"));
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("网络不稳定，连接中断！")});
}

TEST_F(OpenAiRepositoryTest, CancelAndDroppedConnectionsEndAsCancelled)
{
    server.setScript(
        {{0, ScriptedHttpServer::head(200, "text/event-stream")},
         {0, ScriptedHttpServer::chunk(ScriptedHttpServer::contentEvent(QStringLiteral("part")))},
         {5000, ScriptedHttpServer::chunk("data: [DONE]\n\n")}});
    // Cancelled once the first part is shown, while the rest is still seconds away.
    QTimer cancelOnceShown;
    // An interval of 0 fires on the turns of the event loop that ask keeps running, so the cancel
    // comes from outside the request's own task, as a click would. Stopping the timer limits it to
    // one cancel.
    QObject::connect(&cancelOnceShown, &QTimer::timeout, &repository, [&] {
        if (updates.isEmpty())
            return;
        repository.cancelRequest();
        cancelOnceShown.stop();
    });
    // Has to start before ask, which does not return until the request has ended.
    cancelOnceShown.start(0);
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kCancel);
    EXPECT_EQ(updates.last().showResult, QStringLiteral("part"));
    // The scripted pause also exceeds the 2000 ms gap, and that time-out would give the same
    // marker, but with a notice. The empty list shows that the cancel ended the request.
    EXPECT_TRUE(notifier->notices.isEmpty()) << "a cancel by the user is not reported as a network fault";

    server.setScript(
        {{0, ScriptedHttpServer::head(200, "text/event-stream")},
         {0, ScriptedHttpServer::chunk(ScriptedHttpServer::contentEvent(QStringLiteral("part")))},
         {50, QByteArray(), false, true}});
    // Qt reports a connection cut after the last read either as closed (a cancel) or as the end of the
    // answer; either way the text that came is kept.
    const QString dropped = ask(context({{"user", QStringLiteral("q")}})).showResult;
    EXPECT_TRUE(dropped == markers::kCancel || dropped == QStringLiteral("part")) << dropped.toStdString();
    EXPECT_EQ(updates.last().showResult, QStringLiteral("part"));
}

TEST_F(OpenAiRepositoryTest, ABurstIsReadASliceATurnAndKeptWhole)
{
    // Two megabytes of ten-character events in one write: more than is read ahead, and mostly unread
    // when the connection ends.
    const QString text(10, QChar(0x5B57));
    const QByteArray event = ScriptedHttpServer::contentEvent(text);
    const qsizetype events = 2 * 1024 * 1024 / event.size();
    // The events form one HTTP chunk, so the chunk borders offer no natural places to split the
    // reading.
    const QByteArray burst = ScriptedHttpServer::chunk(event.repeated(events));
    const QString whole = text.repeated(events);
    const QByteArray head = ScriptedHttpServer::head(200, "text/event-stream");
    // "0\r\n\r\n" is the closing chunk of a chunked body. With it the close is a regular end;
    // without it the same close cuts the body short, and two results are accepted.
    const struct {
        const char* name;
        QList<Step> script;
        QStringList results;
    } cases[] = {
        {"ended by [DONE]", {{0, head}, {0, burst + ScriptedHttpServer::chunk("data: [DONE]\n\n")}}, {whole}},
        {"ended by the end of the stream", {{0, head}, {0, burst + "0\r\n\r\n", true}}, {whole}},
        // Qt reports the close either as a cut (a cancel) or as the end of the answer.
        {"cut after the burst", {{0, head}, {0, burst, true}}, {whole, markers::kCancel}},
    };
    // What the loop had shown at each of its turns. The turn after the first read is a slow one, so
    // that the rest of the burst has come by its end.
    QSet<qsizetype> seenAtTurns;
    bool slowTurnTaken = false;
    QTimer pulse;
    pulse.setInterval(0);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        // Remembers how many updates had been shown at this turn. If i is in the set, the loop
        // turned after update number i and before the next one, which is what the check at the end
        // of the loop relies on.
        seenAtTurns.insert(updates.size());
        // Blocking, not waiting: the loop must not turn while the local server's burst comes in.
        if (updates.size() == 1 && !std::exchange(slowTurnTaken, true))
            QThread::msleep(100);
    });
    pulse.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updates.clear();
        seenAtTurns.clear();
        // Each case needs its own slow turn; without the reset later cases could read their burst
        // while it is still arriving.
        slowTurnTaken = false;
        server.setScript(c.script);
        // ask returns after the connection and the leftover bytes are dealt with, so updates and
        // seenAtTurns are complete when they are checked below.
        const QString result = ask(context({{"user", QStringLiteral("q")}})).showResult;
        EXPECT_TRUE(c.results.contains(result)) << result.left(40).toStdString();
        ASSERT_FALSE(updates.isEmpty());
        EXPECT_EQ(updates.last().showResult, whole);
        // A slice can complete the events that fit in it plus one begun in the slice before. With
        // slices of 1000 bytes and events of 70 that would be 14 + 1 = 15 events, or 150
        // characters.
        const qsizetype mostPerRead = (ChatStreamSession::kSliceBytes / event.size() + 1) * text.size();
        for (qsizetype i = 0; i < updates.size(); ++i) {
            // showResult holds the whole answer so far, so what one read added is the difference
            // from the update before.
            const qsizetype before = i > 0 ? updates[i - 1].showResult.size() : 0;
            ASSERT_LE(updates[i].showResult.size() - before, mostPerRead) << i;
            // The loop turned between two reads: the screen and the user are never kept waiting.
            if (i > 0) {
                ASSERT_TRUE(seenAtTurns.contains(i)) << i << " of " << updates.size();
            }
        }
    }
}

TEST_F(OpenAiRepositoryTest, ACancelWhileABurstIsStillBeingReadEndsTheAnswer)
{
    // The whole burst has come and the connection has ended, but most of it is still to be read when
    // the user cancels.
    const QByteArray event = ScriptedHttpServer::contentEvent(QStringLiteral("0123456789"));
    const QByteArray burst = ScriptedHttpServer::chunk(event.repeated(512 * 1024 / event.size()));
    // The closing chunk and the disconnect follow the burst directly, so the network side is
    // finished while the repository still holds unread data.
    server.setScript(
        {{0, ScriptedHttpServer::head(200, "text/event-stream")}, {0, burst + "0\r\n\r\n", true}});
    bool slowTurnTaken = false;
    QTimer pulse;
    pulse.setInterval(0);
    // The first update triggers the pause in which the rest of the burst arrives; the second
    // triggers the cancel. This needs a loop turn between two reads: if the count jumped past 2,
    // the cancel would not be sent and the whole text would come through.
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        if (updates.size() == 1 && !std::exchange(slowTurnTaken, true)) {
            // Blocking, not waiting: the loop must not turn while the local server's burst comes in.
            QThread::msleep(100);
        } else if (updates.size() == 2) {
            repository.cancelRequest();
            pulse.stop();
        }
    });
    pulse.start();
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kCancel);
    // The right side is the length of the full text, ten characters for each event. A shorter last
    // update shows that unread data was dropped instead of being shown after the cancel.
    EXPECT_LT(updates.last().showResult.size(), 512 * 1024 / event.size() * 10);
    EXPECT_TRUE(notifier->notices.isEmpty()) << "ended by the cancel, not by the time-out between reads";
}

TEST_F(OpenAiRepositoryTest, AConnectionCutBeforeAnyTextIsAnEmptyAnswerNotACancel)
{
    // The other side closes or resets the connection after the head and the role-only event. However Qt
    // reports the cut, nothing of an answer came: the question was not answered, and the user did not
    // cancel it.
    const QByteArray roleOnly = "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n";
    // Both ways of losing a connection are played: an orderly close and a reset.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        // The last two fields of the step choose the ending, close or reset. The 50 ms before it
        // leave time for the role-only event to be read first.
        server.setScript({{0, ScriptedHttpServer::head(200, "text/event-stream")},
                          {0, ScriptedHttpServer::chunk(roleOnly)},
                          {50, QByteArray(), !reset, reset}});
        EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, markers::kContentEmpty);
        EXPECT_TRUE(notifier->notices.isEmpty());
    }
}

TEST_F(OpenAiRepositoryTest, AStreamWithoutTextIsAnEmptyAnswer)
{
    server.setScript(ScriptedHttpServer::streamScript({"data: [DONE]\n\n"}));
    const auto answer = ask(context({{"user", QStringLiteral("q")}}));
    EXPECT_EQ(answer.showResult, markers::kContentEmpty);
    // No tokens are reported for an empty answer, although the prompt did go out.
    EXPECT_EQ(answer.totalTokens, 0);
}

TEST_F(OpenAiRepositoryTest, WebSearchResultsPrefixTheQuestion)
{
    // A second server plays the search service, so its requests are recorded apart and the chat
    // request stays at index 0 for sentBody.
    ScriptedHttpServer search;
    search.setScript(
        ScriptedHttpServer::plainAnswer(200, R"([{"title":"t","body":"first"},{"body":"second"}])"));
    GlobalRemoteConfig config = *services.remote.current();
    config.netUrlList = QStringList{search.baseUrl()};
    services.remote.install(config);
    // The body fields alone are used, each numbered from 1 and ended by a newline; the title is
    // ignored and may be absent.
    EXPECT_EQ(QCoro::waitFor(repository.getNetContent(QStringLiteral("天气 & more"), 2)),
              QStringLiteral("1.first\n2.second\n"));
    // The query has to be percent-encoded: a bare & would end the q parameter and cut off the rest
    // of the question.
    EXPECT_EQ(search.requests().last().path, "/search?q=%E5%A4%A9%E6%B0%94%20%26%20more&max_results=2");

    server.setScript(ScriptedHttpServer::streamScript({"data: [DONE]\n\n"}));
    // The search server still has its first script here, so the same two results come back and are
    // put in front of the question.
    ask(context({{"user", QStringLiteral("今天天气")}}), {}, false, true);
    EXPECT_EQ(sentBody()["messages"].back()["content"],
              "下面是来自网络的最新信息, 请尽量参考后, 再进行的回答: \n 1.first\n2.second\n \n 今天天气");

    // A failed search leaves the question as it was.
    search.setScript(ScriptedHttpServer::plainAnswer(500, "oops"));
    // A failed search yields an empty string, and so does a successful status whose JSON is not a
    // list.
    EXPECT_EQ(QCoro::waitFor(repository.getNetContent(QStringLiteral("x"), 4)), QString());
    search.setScript(ScriptedHttpServer::plainAnswer(200, R"({"not":"a list"})"));
    EXPECT_EQ(QCoro::waitFor(repository.getNetContent(QStringLiteral("x"), 4)), QString());
}

TEST_F(OpenAiRepositoryTest, KeyTestPassesOnlyForAWorkingKey)
{
    GlobalRemoteConfig config = *services.remote.current();
    // The key test takes no base URL as an argument; it draws one from this list, so the scripted
    // server has to be its one entry.
    config.proxyUrlList = QStringList{server.baseUrl()};
    services.remote.install(config);
    server.setScript(ScriptedHttpServer::plainAnswer(
        200,
        R"({"id":"cmpl-1","object":"text_completion","choices":[{"text":"\n","index":0}],"usage":{"total_tokens":2}})"));
    const auto answer = QCoro::waitFor(repository.question(QStringLiteral("sk-good")));
    EXPECT_EQ(answer.showResult, QStringLiteral("\n"));
    EXPECT_EQ(answer.totalTokens, 2);
    const auto& request = server.requests().last();
    EXPECT_EQ(request.path, "/v1/completions");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-good");
    // Compared as raw bytes, so the order of the fields and the way numbers are written count as
    // well, not just the values.
    EXPECT_EQ(request.body,
              R"({"model":"text-ada-001","prompt":"\n","max_tokens":1,"temperature":0.7,"top_p":1,)"
              R"("frequency_penalty":0,"presence_penalty":0,"stop":[" Q:"," A:"]})");
    // The script is still in place, so the request made by setToken gets the same good completion.
    EXPECT_TRUE(QCoro::waitFor(repository.setToken(QStringLiteral("sk-good"))));

    server.setScript(ScriptedHttpServer::plainAnswer(401, R"({"error":{"code":"invalid_api_key"}})"));
    EXPECT_FALSE(QCoro::waitFor(repository.setToken(QStringLiteral("sk-bad"))));
    // A 200 status alone does not pass a key: the body must also parse as an answer.
    server.setScript(ScriptedHttpServer::plainAnswer(200, "not json"));
    EXPECT_FALSE(QCoro::waitFor(repository.setToken(QStringLiteral("sk-odd"))));
}

TEST_F(OpenAiRepositoryTest, BoundsEndTheAnswerWithTheTextSoFar)
{
    const QByteArray head = ScriptedHttpServer::head(200, "text/event-stream");
    const QByteArray partial =
        ScriptedHttpServer::chunk(ScriptedHttpServer::contentEvent(QStringLiteral("partial")));
    // The event has no blank line to end it, so the parser has to keep collecting. The prefix puts
    // the data just past the limit on a single event.
    const QByteArray hugeEvent =
        ScriptedHttpServer::chunk("data: [" + QByteArray(ServerSentEventParser::kMaxEventBytes, '1'));
    // Keeps the connection open and silent, so that the limit on size has to end the request, not
    // the end of the stream.
    const Step stall{30000, ScriptedHttpServer::chunk("data: [DONE]\n\n")};
    // A megabyte of text a read, past the answer's bound.
    const QString piece(64 * 1024, QLatin1Char('x'));
    // Sixteen pieces of 64 KiB make one megabyte of text. The letters are ASCII, so characters and
    // bytes are the same number and sizes can be compared with the byte limit.
    const QByteArray megabyte =
        ScriptedHttpServer::chunk(ScriptedHttpServer::contentEvent(piece).repeated(16));
    QList<Step> longAnswer{{0, head}};
    // The <= sends one megabyte more than the limit holds: a limit of 4 MiB would give five
    // rounds.
    for (qsizetype i = 0; i <= ChatStreamDecoder::kMaxAnswerBytes / (1024 * 1024); ++i)
        longAnswer.append({0, megabyte});
    longAnswer.append(stall);
    // A comment line every 50 ms: never a pause long enough for the gap time-out.
    QList<Step> dripAfterText{{0, head}, {0, partial}};
    QList<Step> dripOnly{{0, head}};
    // 600 lines at 50 ms make 30 seconds of traffic, far beyond the 500 ms total used with them.
    // As comments in the event stream they are received data without being text.
    for (int i = 0; i < 600; ++i) {
        dripAfterText.append({50, ScriptedHttpServer::chunk(": drip\n")});
        dripOnly.append({50, ScriptedHttpServer::chunk(": drip\n")});
    }
    const QString tooLong = QStringLiteral("回答内容过长，已停止接收！");
    const QString tooSlow = QStringLiteral("回答时间过长，已停止接收！");

    // The rule behind the table: once text has come, the result is a cancel and a notice gives the
    // reason; before any text, the result itself carries the reason and there is no notice. For
    // the long answer the piece that crosses the limit is still shown, so the last update is the
    // next multiple of the piece size above it. "partial" gives the 7.
    const struct {
        const char* name;
        QList<Step> script;
        int totalMs;
        QString result;
        qsizetype lastUpdateSize; // -1: no text came
        QStringList notices;
    } cases[] = {
        {"an answer past its bound",
         longAnswer,
         600000,
         markers::kCancel,
         (ChatStreamDecoder::kMaxAnswerBytes / piece.size() + 1) * piece.size(),
         {tooLong}},
        {"an event past its bound after some text",
         {{0, head}, {0, partial}, {0, hugeEvent}, stall},
         600000,
         markers::kCancel,
         7,
         {tooLong}},
        {"an event past its bound before any text",
         {{0, head}, {0, hugeEvent}, stall},
         600000,
         markers::other(tooLong),
         -1,
         {}},
        {"a drip past the whole request's time after some text",
         dripAfterText,
         500,
         markers::kCancel,
         7,
         {tooSlow}},
        {"a drip past the whole request's time before any text",
         dripOnly,
         500,
         markers::kConnectTimeout,
         -1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gap limit stays at 2000 ms for all cases, which the 50 ms drip does not reach.
        setTimeouts(2000, 2000, c.totalMs);
        updates.clear();
        notifier->notices.clear();
        server.setScript(c.script);
        EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, c.result);
        const QString last = updates.isEmpty() ? QString() : updates.last().showResult;
        if (c.lastUpdateSize < 0) {
            EXPECT_TRUE(last.isEmpty());
        } else {
            EXPECT_EQ(last.size(), c.lastUpdateSize);
        }
        // The notice also tells the causes apart: a gap time-out after some text would give the
        // same cancel marker but another message.
        EXPECT_EQ(notifier->notices, c.notices);
    }
}

TEST_F(OpenAiRepositoryTest, ErrorBodiesAreReadWithinBounds)
{
    // The time-outs are short only where they are meant to end the body: an oversized body must end by
    // its size. (Qt holds a 401 answer back until its body is complete, so a 401 is bounded by the head
    // time-out instead.)
    const auto head = [](int status) { return ScriptedHttpServer::head(status, "application/json"); };
    const QByteArray keyError =
        R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error","code":"invalid_api_key"}})";
    // Spaces after a complete JSON object leave it valid, so the key error can still be read from
    // a body cut off at the size limit.
    const QByteArray padding = ScriptedHttpServer::chunk(QByteArray(100 * 1024, ' '));
    // Holds back the closing chunk for 30 seconds, so the body stays unfinished for as long as the
    // case is meant to run.
    const Step stall{30000, "0\r\n\r\n"};
    // One byte every 50 ms restarts the wait between reads each time, so the total of 500 ms has
    // to end this body.
    QList<Step> drip{{0, head(500)}};
    for (int i = 0; i < 600; ++i)
        drip.append({50, ScriptedHttpServer::chunk("x")});

    // The marker depends on what was read before the limit struck: the padded 429 already holds
    // its whole error object and counts as a bad key, while the stalled 429 has an unfinished one
    // and ends as an empty answer.
    const struct {
        const char* name;
        QList<Step> script;
        int gapMs;
        int totalMs;
        QString result;
    } cases[] = {
        {"an oversized key error",
         {{0, head(429)}, {0, ScriptedHttpServer::chunk(keyError)}, {0, padding}, stall},
         30000,
         30000,
         markers::kInvalidApiKey},
        {"an oversized server error",
         {{0, head(500)}, {0, padding}, stall},
         30000,
         30000,
         markers::kContentEmpty},
        {"a body that never ends", drip, 2000, 500, markers::kContentEmpty},
        {"a body that stalls",
         {{0, head(429)}, {0, ScriptedHttpServer::chunk("{\"error\":")}, stall},
         300,
         30000,
         markers::kContentEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setTimeouts(2000, c.gapMs, c.totalMs);
        server.setScript(c.script);
        EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, c.result);
        // Errors in place of an answer are told through the marker alone, however the reading of
        // the body ended.
        EXPECT_TRUE(notifier->notices.isEmpty());
    }
}

// The refusal text of a request refused before sending, or "" when it was not refused. (QCoro's
// waitFor does not pass exceptions on, so the task is awaited inside a coroutine.)
QString refusalOf(QCoro::Task<OpenAiAnswer> task)
{
    // The task is a parameter, not a capture, so it is moved into the coroutine's own frame and
    // lives there until the await is done.
    auto caught = [](QCoro::Task<OpenAiAnswer> refused) -> QCoro::Task<QString> {
        try {
            co_await std::move(refused);
        } catch (const std::runtime_error& error) {
            co_return QString::fromUtf8(error.what());
        }
        // Reached when nothing was thrown. The callers look for a phrase in the result, so a
        // request that was not refused fails their check.
        co_return QString();
    };
    return QCoro::waitFor(caught(std::move(task)));
}

// A record whose proxies are plain http elsewhere: a key never goes through them, nothing is charged,
// and the caller hears why.
TEST_F(OpenAiRepositoryTest, KeysAreNeverSentOverPlainHttpToAnotherHost)
{
    const GlobalRemoteConfig record =
        parseRemoteConfig(test::dataFile(QStringLiteral("remote/plain_http_record.json")),
                          *services.remote.current(), services);
    // Makes sure the record was really parsed; with an empty list the loop below would hardly test
    // anything.
    ASSERT_EQ(record.proxyUrlList.size(), 2);
    services.remote.install(record);
    QStringList bases = record.proxyUrlList + record.networkParam.securityProxyUrl;
    // Two more bases to refuse: a loopback address with a scheme other than http, and a host with
    // no scheme at all.
    bases << QStringLiteral("ftp://127.0.0.1") << QStringLiteral("proxy.example");
    for (const QString& base : bases) {
        // Calls the repository directly, since ask does not hand on an exception and its recording
        // of updates is not needed here.
        const QString refusal = refusalOf(repository.chatStream(
            {},
            [this](int used, bool isTest) {
                preCosts.append({used, isTest});
                return true;
            },
            {}, context({{"user", QStringLiteral("q")}}), base, QStringLiteral("sk-test"), false, false,
            false));
        EXPECT_TRUE(refusal.contains(QStringLiteral("不是 https 地址"))) << base.toStdString();
    }
    // The callback would have recorded the trial call too, so an empty list shows that the address
    // is checked before any cost is asked about.
    EXPECT_TRUE(preCosts.isEmpty());
    // The key test draws from the same proxies.
    EXPECT_FALSE(QCoro::waitFor(repository.setToken(QStringLiteral("sk-typed"))));
    // setToken is expected to answer false for such a proxy, whereas question throws, so its
    // reason can be read here.
    EXPECT_TRUE(refusalOf(repository.question(QStringLiteral("sk-typed"))).contains(QStringLiteral("https")));

    // Loopback stays allowed over http: the local service is reached as before.
    server.setScript(ScriptedHttpServer::streamScript(
        {ScriptedHttpServer::contentEvent(QStringLiteral("hi")), "data: [DONE]\n\n"}));
    EXPECT_EQ(ask(context({{"user", QStringLiteral("q")}})).showResult, QStringLiteral("hi"));
    // The server has recorded this one question and nothing from the refused attempts before it.
    EXPECT_EQ(server.requests().size(), 1);
}
