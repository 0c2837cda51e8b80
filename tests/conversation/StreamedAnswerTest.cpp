// The answer in progress is stored as it streams, so that a killed program keeps what had arrived: its
// row appears at the first content, is rewritten at most once a second by the injected clock, and is
// taken over by whatever ends the answer.
#include "ChatFixture.h"

#include "support/ScriptedHttpServer.h"

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

class StreamedAnswer : public test::ChatFixture {
protected:
    // Message rows inserted or rewritten since the first call (counted by temporary triggers, so the
    // search index's own writes on the connection do not count).
    qint64 rowWrites()
    {
        Database& db = services.database.database();
        if (!m_counting) {
            db.exec("CREATE TEMP TABLE message_writes (n INTEGER)");
            db.exec("INSERT INTO message_writes VALUES (0)");
            db.exec("CREATE TEMP TRIGGER count_inserts AFTER INSERT ON main.chat_message "
                    "BEGIN UPDATE message_writes SET n = n + 1; END");
            db.exec("CREATE TEMP TRIGGER count_updates AFTER UPDATE ON main.chat_message "
                    "BEGIN UPDATE message_writes SET n = n + 1; END");
            m_counting = true;
        }
        Query q = db.query("SELECT n FROM message_writes");
        return q.next() ? q.integer(0) : -1;
    }
    bool m_counting = false;

    // The stored row of the entry, or none.
    std::optional<MessagePo> rowOf(const Message& entry)
    {
        for (const MessagePo& row : storedRows()) {
            if (row.generateId == entry.generateId)
                return row;
        }
        return std::nullopt;
    }

    // Type and content of each, in order: what the conversation shows, or what a restart reads back.
    static QList<std::pair<int, QString>> shown(const QList<Message>& entries)
    {
        QList<std::pair<int, QString>> out;
        for (const Message& entry : entries)
            out.append({entry.type, entry.content});
        return out;
    }
    QList<std::pair<int, QString>> stored()
    {
        QList<std::pair<int, QString>> out;
        for (const MessagePo& row : storedRows())
            out.append({row.type, row.content});
        return out;
    }

    static QList<ScriptedHttpServer::Step> pieces(int count, int delayMs)
    {
        QList<QByteArray> events;
        for (int i = 1; i <= count; ++i)
            events.append(ScriptedHttpServer::contentEvent(QStringLiteral("第%1段。").arg(i)));
        events.append("data: [DONE]\n\n");
        return ScriptedHttpServer::streamScript(events, delayMs);
    }

    void useGapTimeout(int ms)
    {
        GlobalRemoteConfig config = *services.remote.current();
        config.networkParam.streamReceiveTimeOutMil = ms;
        services.remote.install(config);
    }
};

} // namespace

TEST_F(StreamedAnswer, IsRewrittenAtMostOnceASecondAndEndsInTheSameRow)
{
    signIn();
    ScriptedHttpServer openAi;
    openAi.setScript(pieces(12, 20));
    useProxy(openAi.baseUrl());

    // Each piece arrives 400 ms after the one before by the injected clock: the row is written at the
    // first and then at every third piece, when a second has passed since the last write.
    struct Observed {
        qint64 writes;
        QString shown;
        std::optional<MessagePo> row;
    };
    QList<Observed> observed;
    qint64 writesBefore = -1;
    auto watching = chat.listen([&](const AiChatState& state) {
        const Message& last = state.messages.messages().last();
        if (last.status == MsgStatus::start)
            writesBefore = rowWrites();
        if (last.status != MsgStatus::waiting || last.content.isEmpty() ||
            (!observed.isEmpty() && observed.last().shown == last.content))
            return;
        const qint64 writes = rowWrites();
        observed.append({writes - writesBefore, last.content, rowOf(last)});
        writesBefore = writes;
        guard.clock->advanceMs(400);
    });
    ask(QStringLiteral("请分段回答"));
    watching.cancel();

    ASSERT_GE(observed.size(), 4) << "the pieces did not arrive one by one";
    const qint64 rowId = observed.first().row ? observed.first().row->id : -1;
    QString written;
    for (qsizetype k = 0; k < observed.size(); ++k) {
        SCOPED_TRACE(k);
        const bool due = k % 3 == 0;
        EXPECT_EQ(observed[k].writes, due ? 1 : 0);
        if (due)
            written = observed[k].shown;
        ASSERT_TRUE(observed[k].row.has_value());
        EXPECT_EQ(observed[k].row->id, rowId);
        EXPECT_EQ(observed[k].row->type, kMessageTypeAnswer);
        EXPECT_EQ(observed[k].row->content, written);
    }

    // The whole answer replaces the partial one in its row.
    EXPECT_EQ(last().content, QStringLiteral("第1段。第2段。第3段。第4段。第5段。第6段。第7段。第8段。第9段。"
                                             "第10段。第11段。第12段。"));
    EXPECT_EQ(stored(), shown(entries()));
    EXPECT_EQ(storedRows().last().id, rowId);
    EXPECT_EQ(storedRows().last().cost, last().cost);
}

TEST_F(StreamedAnswer, HowEverTheAnswerEndsItsRowHoldsWhatTheConversationShows)
{
    struct Case {
        const char* name;
        QList<ScriptedHttpServer::Step> script;
        int gapTimeoutMs;
        bool cancel;      // by the user, as soon as the first piece has arrived
        int expectedType; // of the entry in the answer's place
    };
    QList<ScriptedHttpServer::Step> stalls = pieces(3, 0);
    stalls.insert(stalls.size() - 2, {5000, {}});
    QList<ScriptedHttpServer::Step> drops = pieces(3, 0).mid(0, 3);
    drops.last().reset = true;
    QList<ScriptedHttpServer::Step> fails = pieces(3, 0);
    fails.insert(
        fails.size() - 2,
        {300, ScriptedHttpServer::chunk(R"(data: {"error":{"message":"overloaded","type":"server_error"}})"
                                        "\n\n")});
    const QList<Case> cases{
        {"answered whole", pieces(3, 20), 5000, false, kMessageTypeAnswer},
        {"cancelled: the part that arrived is kept", pieces(40, 100), 5000, true, kMessageTypeAnswer},
        {"stalled: the part that arrived is kept", stalls, 300, false, kMessageTypeAnswer},
        {"connection lost: the part that arrived is kept", drops, 5000, false, kMessageTypeAnswer},
        {"an error event: an error text in its place", fails, 5000, false, kMessageTypeSystem},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat.clear();
        ScriptedHttpServer openAi;
        openAi.setScript(c.script);
        useProxy(openAi.baseUrl());
        useGapTimeout(c.gapTimeoutMs);

        // At the first piece its row holds it.
        std::optional<bool> firstPieceStored;
        auto watching = chat.listen([&](const AiChatState& state) {
            const Message& last = state.messages.messages().last();
            if (firstPieceStored || last.status != MsgStatus::waiting || last.content.isEmpty())
                return;
            const std::optional<MessagePo> row = rowOf(last);
            firstPieceStored = row && row->content == last.content;
            if (c.cancel)
                QTimer::singleShot(0, &chat, [this] { chat.cancelSend(); });
        });
        // No resend is offered, so the first request's end is the answer's.
        test::awaitAdvancing(*guard.clock, chat.send(QStringLiteral("你好"), {}, {}, user.state()), 20);
        watching.cancel();

        EXPECT_EQ(firstPieceStored, std::optional<bool>(true));
        EXPECT_EQ(last().type, c.expectedType) << last().content.toStdString();
        EXPECT_EQ(stored(), shown(entries()));
    }
}
