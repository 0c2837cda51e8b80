#include "chat/ServerSentEvents.h"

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
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        const auto events = parseAll({text.left(cut), text.mid(cut)});
        ASSERT_EQ(events.size(), 1) << cut;
        EXPECT_EQ(QString::fromUtf8(events[0].data), QStringLiteral("汉😀")) << cut;
    }
}
