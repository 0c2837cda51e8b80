/*
 * Feeds byte streams to ServerSentEventParser and compares the events that come out. The table
 * tests go through parseAll, which takes a whole list of reads at once; the size tests drive a
 * parser by hand, calling feed for each slice and then finish, with a sink lambda that gathers or
 * counts events. Together they pin down line ends, characters cut between reads, the size bound,
 * and how much work an unfinished event may cost.
 */
#include "chat/ServerSentEvents.h"
#include "StreamData.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

QList<ServerSentEvent> parseAll(const QList<QByteArray>& reads)
{
    return ServerSentEventParser::parseAll(reads);
}

ServerSentEvent data(const char* text)
{
    return ServerSentEvent{QByteArray(text), false};
}

} // namespace

TEST(ServerSentEvents, LineEndsFieldsAndComments)
{
    // Each piece is one read. The third case cuts both CR LF pairs between reads and still expects
    // two events. One space after the colon is dropped, so two spaces leave one, and an event with
    // no blank line after it is still delivered at the end.
    const struct {
        QList<QByteArray> pieces;
        QList<ServerSentEvent> events;
    } cases[] = {
        {{"data: a\n\ndata: b\n\n"}, {data("a"), data("b")}},
        {{"data:a\r\n\r\ndata:b\r\r"}, {data("a"), data("b")}},
        {{"data: a\r", "\n\r", "\ndata: b\n\n"}, {data("a"), data("b")}},
        {{": comment\n\nevent: x\nid: 3\nretry: 10\ndata: a\n\n"}, {data("a")}},
        {{"data: line one\ndata: line two\n\n"}, {data("line one\nline two")}},
        {{"data:  two spaces\n\n"}, {data(" two spaces")}},
        {{"data: [DONE]"}, {data("[DONE]")}},
        {{"\n\n\n"}, {}},
        {{"error: {\"message\":\"x\"}\n\n"}, {ServerSentEvent{QByteArray("{\"message\":\"x\"}"), true}}},
        {{"datum: no\n\n"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAll(c.pieces), c.events) << c.pieces.join("|").toStdString();
}

TEST(ServerSentEvents, MultiByteCharactersSplitAcrossReadsStayWhole)
{
    const QByteArray text = QStringLiteral("data: 汉😀\n\n").toUtf8();
    // The cut runs from 1 to size - 1, so neither read is empty and some cuts fall inside the
    // three-byte and the four-byte character.
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        const auto events = parseAll({text.left(cut), text.mid(cut)});
        ASSERT_EQ(events.size(), 1) << cut;
        EXPECT_EQ(QString::fromUtf8(events[0].data), QStringLiteral("汉😀")) << cut;
    }
}

TEST(ServerSentEvents, AnEventOrALinePastTheBoundStopsTheParser)
{
    const qsizetype bound = ServerSentEventParser::kMaxEventBytes;
    const QByteArray line = "data: " + QByteArray(1000, 'x') + "\n";
    // The bound counts the field name too: "data: " is 6 bytes, so bound - 6 letters make a line
    // of exactly the bound, which must pass. The first case has no long line; its many data lines
    // pass the bound together, as one event.
    const struct {
        const char* name;
        QByteArray stream;
        qsizetype readSize;
        bool overflowed;
    } cases[] = {
        {"many data lines", line.repeated(bound / 1000 + 10), bound, true},
        {"one long line in one read", "data: " + QByteArray(bound + 1, 'x') + "\n\n", bound * 2, true},
        {"one long line without an end", "data: " + QByteArray(bound + 1, 'x'), 64 * 1024, true},
        {"a long comment line", ": " + QByteArray(bound + 1, 'x'), 64 * 1024, true},
        {"a line of just the bound", "data: " + QByteArray(bound - 6, 'x') + "\n\n", 64 * 1024, false},
    };
    for (const auto& c : cases) {
        QList<ServerSentEvent> events;
        const ServerSentEventParser::Sink collect = [&events](QByteArrayView data, bool isErrorLine) {
            events.append(ServerSentEvent{data.toByteArray(), isErrorLine});
        };
        ServerSentEventParser parser;
        // The small event in front must survive the overflow, while the one behind shows whether
        // the parser took up work again.
        const QByteArray stream = "data: before\n\n" + c.stream + "\n\ndata: after\n\n";
        for (qsizetype at = 0; at < stream.size(); at += c.readSize)
            parser.feed(QByteArrayView(stream).sliced(at, std::min(c.readSize, stream.size() - at)), collect);
        parser.finish(collect);
        EXPECT_EQ(parser.overflowed(), c.overflowed) << c.name;
        ASSERT_FALSE(events.isEmpty()) << c.name;
        EXPECT_EQ(events.first(), data("before")) << c.name;
        if (c.overflowed) {
            EXPECT_EQ(events.size(), 1) << c.name << ": nothing after the bound is taken";
        } else {
            EXPECT_EQ(events.last(), data("after")) << c.name;
        }
    }
}

TEST(ServerSentEvents, AnEventThatNeverClosesIsScannedOnce)
{
    // Each line of an open array asks again whether the pending event is whole.
    const QByteArray stream = test::sseFile(QStringLiteral("open_bracket_line.sse")).repeated(40000);
    ServerSentEventParser parser;
    qsizetype events = 0;
    const ServerSentEventParser::Sink count = [&events](QByteArrayView, bool) { ++events; };
    for (qsizetype at = 0; at < stream.size(); at += 4096)
        parser.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(4096, stream.size() - at)), count);
    parser.finish(count);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(parser.overflowed());
    // Starting over at the first byte for every new line would cost work growing with the square
    // of the line count; twice the stream size leaves no room for that.
    EXPECT_LE(parser.jsonBytesExamined(), 2 * stream.size());
}
