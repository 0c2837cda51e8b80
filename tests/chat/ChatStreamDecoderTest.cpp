#include "chat/ChatStreamDecoder.h"
#include "StreamData.h"
#include "chat/StreamMarkers.h"

#include <gtest/gtest.h>

using namespace fenx;
using fenx::test::sseFile;

namespace {

// An empty error means that none was seen; done tells whether the stream was closed properly or
// merely stopped.
struct Outcome {
    QString text;
    std::optional<QString> error;
    bool done = false;
};

// Feeds the stream in pieces cut at the given offsets, then ends it.
Outcome decode(const QByteArray& stream, const std::vector<qsizetype>& cuts = {})
{
    // The offsets must ascend and lie within the stream. For ten bytes, cuts at 3 and 7 feed bytes
    // 0-2, 3-6 and 7-9; without cuts the whole stream is one piece.
    ChatStreamDecoder decoder;
    Outcome outcome;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        outcome.text += decoder.feed(stream.mid(from, cut - from));
        from = cut;
    }
    outcome.text += decoder.feed(stream.mid(from));
    // Brings out what the decoder still holds back, such as a last line without a line break.
    outcome.text += decoder.finish();
    outcome.error = decoder.errorMarker();
    outcome.done = decoder.done();
    return outcome;
}

QString expected(const QString& name)
{
    // Compared as it is, so a line break at the end of the file would count as part of the answer.
    return QString::fromUtf8(sseFile(name));
}

} // namespace

TEST(ChatStreamDecoder, RecordedServersYieldTheirWholeAnswer)
{
    const struct {
        const char* stream;
        QString text;
    } cases[] = {
        {"openai_standard.sse", expected(QStringLiteral("openai_standard.expected"))},
        {"openai_usage.sse", QStringLiteral("Hello world")},
        {"llamacpp.sse", expected(QStringLiteral("llamacpp.expected"))},
        {"ollama.sse", QStringLiteral("Ollama")},
        {"openrouter_crlf.sse", QStringLiteral("OpenRouter")},
    };
    for (const auto& c : cases) {
        const Outcome outcome = decode(sseFile(QString::fromLatin1(c.stream)));
        EXPECT_EQ(outcome.text, c.text) << c.stream;
        // Checked beside the text, as a decoder could deliver all of it and still mistake a usage
        // or closing event for an error.
        EXPECT_FALSE(outcome.error) << c.stream;
        EXPECT_TRUE(outcome.done) << c.stream;
    }
}

TEST(ChatStreamDecoder, EverySplitPositionYieldsTheSameText)
{
    // Cuts inside JSON, inside "data: ", between CR and LF and inside multi-byte characters.
    for (const char* name : {"openai_standard.sse", "openrouter_crlf.sse", "llamacpp.sse"}) {
        const QByteArray stream = sseFile(QString::fromLatin1(name));
        const QString whole = decode(stream).text;
        // Two empty texts would be equal at every cut, and the test would pass without testing
        // anything.
        ASSERT_FALSE(whole.isEmpty()) << name;
        // Runs from 1 to size - 1, so neither piece is empty. The assertion stops at the first bad
        // cut and doesn't report thousands.
        for (qsizetype cut = 1; cut < stream.size(); ++cut)
            ASSERT_EQ(decode(stream, {cut}).text, whole) << name << " cut at " << cut;
        // And byte by byte.
        std::vector<qsizetype> everyByte;
        // Cutting at every offset leaves pieces of exactly one byte.
        for (qsizetype i = 1; i < stream.size(); ++i)
            everyByte.push_back(i);
        EXPECT_EQ(decode(stream, everyByte).text, whole) << name;
    }
}

// U+FEFF inside an answer is a zero-width no-break space, not a byte order mark, wherever a read or an
// event happens to begin with it.
TEST(ChatStreamDecoder, AZeroWidthNoBreakSpaceIsKeptAtTheStartOfEveryPiece)
{
    const QString feff(QChar(0xFEFF));
    const QByteArray stream = "data: {\"choices\":[{\"delta\":{\"content\":\"" + feff.toUtf8() +
                              "a\"}}]}\n\ndata: {\"choices\":[{\"delta\":{\"content\":\"" + feff.toUtf8() +
                              "b\"}}]}\n\ndata: [DONE]\n\n";
    const QString whole = feff + QStringLiteral("a") + feff + QStringLiteral("b");
    EXPECT_EQ(decode(stream).text, whole);
    std::vector<qsizetype> everyByte;
    for (qsizetype i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(decode(stream, everyByte).text, whole);
}

TEST(ChatStreamDecoder, LastTextAndDoneInOneReadKeepTheText)
{
    ChatStreamDecoder decoder;
    const QString text = decoder.feed("data: {\"choices\":[{\"delta\":{\"content\":\"end of answer\"}}]}\n\n"
                                      "data: [DONE]\n\n");
    // The end marker arrives in the same read, so the text must be returned by the very call that
    // sets done().
    EXPECT_EQ(text, QStringLiteral("end of answer"));
    EXPECT_TRUE(decoder.done());
    // Nothing after the end counts.
    EXPECT_TRUE(decoder.feed("data: {\"choices\":[{\"delta\":{\"content\":\"late\"}}]}\n\n").isEmpty());
}

TEST(ChatStreamDecoder, AnswersThatTalkAboutTheProtocolAreJustText)
{
    // Escaped twice: \\\" in the source is \" in the JSON and a plain quote in the decoded text,
    // so the event stays valid JSON while its content looks like an error body.
    const QString content = QStringLiteral(
        "the line data: [DONE] ends a stream; \\\"error\\\": { invalid_api_key, insufficient_quota and "
        "invalid_request_error with context_length_exceeded are error words");
    const QByteArray stream =
        "data: {\"choices\":[{\"delta\":{\"content\":\"" + content.toUtf8() + "\"}}]}\n\ndata: [DONE]\n\n";
    const Outcome outcome = decode(stream);
    // Error words count only where the structure of an event makes them an error, not within the
    // content.
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("the line data: [DONE] ends a stream;")));
    EXPECT_TRUE(outcome.text.contains(QStringLiteral("\"error\": {")));
}

TEST(ChatStreamDecoder, ErrorsMapToTheirMarkers)
{
    // Exhausted quota and inactive billing share the marker of a bad key; only an overlong context
    // has its own.
    const struct {
        const char* file;
        QString marker;
    } bodies[] = {
        {"error_invalid_api_key.json", markers::kInvalidApiKey},
        {"error_insufficient_quota.json", markers::kInvalidApiKey},
        {"error_billing_not_active.json", markers::kInvalidApiKey},
        {"error_context_length_exceeded.json", markers::kContextFull},
        {"error_vllm_flat.json", markers::kInvalidApiKey},
    };
    for (const auto& b : bodies) {
        const QByteArray event = "data: " + sseFile(QString::fromLatin1(b.file)) + "\n\n";
        const Outcome outcome = decode(event);
        ASSERT_TRUE(outcome.error) << b.file;
        EXPECT_EQ(*outcome.error, b.marker) << b.file;
        // The same body without event framing must give the same marker, so both ways in have to
        // agree.
        EXPECT_EQ(ChatStreamDecoder::markerForError(QString::fromUtf8(sseFile(QString::fromLatin1(b.file)))),
                  b.marker)
            << b.file;
    }
}

TEST(ChatStreamDecoder, MidStreamErrorsKeepWhatCameBefore)
{
    for (const char* name : {"midstream_error.sse", "llamacpp_error_line.sse"}) {
        ChatStreamDecoder decoder;
        // Taken from one feed() without finish(): the text before the error is returned even
        // though the same read also brings the error.
        const QString text = decoder.feed(sseFile(QString::fromLatin1(name)));
        EXPECT_TRUE(text.startsWith(QStringLiteral("partial"))) << name;
        ASSERT_TRUE(decoder.errorMarker()) << name;
        EXPECT_EQ(*decoder.errorMarker(), markers::kInvalidApiKey) << name;
    }
}

TEST(ChatStreamDecoder, DataThatIsNotJsonFallsBackToItsContentStrings)
{
    // As a whole this line isn't valid JSON. The two content strings are picked out and joined,
    // "ab" and "cd" to "abcd", and the word between them is dropped.
    const Outcome outcome =
        decode("data: {\"content\": \"ab\"} trailing {\"content\":\"cd\"}\n\ndata: [DONE]\n\n");
    EXPECT_EQ(outcome.text, QStringLiteral("abcd"));
    // Spaces around the colon are allowed, and no separator is put between the pieces.
    EXPECT_EQ(ChatStreamDecoder::extractContent(QStringLiteral("x\"content\" :  \"1\" \"content\":\"2\"")),
              QStringLiteral("12"));
}

TEST(ChatStreamDecoder, EventsWithoutBlankLinesBetweenThemStillSeparate)
{
    // By the event stream standard these three data lines would be joined into one event. Here
    // each line is complete in itself and has to be taken as an event of its own.
    const Outcome outcome = decode("data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\n"
                                   "data: {\"choices\":[{\"delta\":{\"content\":\"b\"}}]}\n"
                                   "data: [DONE]\n");
    EXPECT_EQ(outcome.text, QStringLiteral("ab"));
    EXPECT_TRUE(outcome.done);
}

TEST(ChatStreamDecoder, AStreamThatJustStopsKeepsItsText)
{
    // Has neither a line break nor an end marker. The text still comes out, done stays false so
    // that a caller can tell the answer was cut, and the cut isn't reported as a server error.
    const Outcome outcome = decode("data: {\"choices\":[{\"delta\":{\"content\":\"cut\"}}]}");
    EXPECT_EQ(outcome.text, QStringLiteral("cut"));
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.error);
}

TEST(ChatStreamDecoder, BoundsStopTheAnswerAndKeepWhatCameBefore)
{
    // Plain ASCII, so the character counts of the decoded text can be compared with byte counts.
    const QByteArray piece(64 * 1024, 'x');
    const QByteArray event = "data: {\"choices\":[{\"delta\":{\"content\":\"" + piece + "\"}}]}\n\n";
    // The smallest number of events whose text exceeds the bound. With a bound of 1 MiB it would
    // be 1048576 / 65536 + 1 = 17.
    const qsizetype eventsPastTheAnswerBound = ChatStreamDecoder::kMaxAnswerBytes / piece.size() + 1;
    const QByteArray after = "data: {\"choices\":[{\"delta\":{\"content\":\"after\"}}]}\n\ndata: [DONE]\n\n";
    // The event that crosses the answer bound is still delivered whole; what follows it is
    // dropped. An oversized or never closed event gives no text at all, which leaves the one piece
    // before it. Within the bounds everything arrives: 4 * 65536 characters and the 5 of "after",
    // 262149 in total.
    const struct {
        const char* name;
        QByteArray stream;
        qsizetype textBytes;
        ChatStreamDecoder::Overflow overflow;
    } cases[] = {
        {"an answer past its bound", event.repeated(eventsPastTheAnswerBound) + after,
         eventsPastTheAnswerBound * piece.size(), ChatStreamDecoder::Overflow::Answer},
        {"an event past its bound",
         event + "data: [" + QByteArray(ServerSentEventParser::kMaxEventBytes, '1') + after, piece.size(),
         ChatStreamDecoder::Overflow::Event},
        {"an event that never closes",
         event + test::sseFile(QStringLiteral("open_bracket_line.sse")).repeated(400000) + after,
         piece.size(), ChatStreamDecoder::Overflow::Event},
        {"an answer within the bounds", event.repeated(4) + after, 4 * piece.size() + 5,
         ChatStreamDecoder::Overflow::None},
    };
    for (const auto& c : cases) {
        ChatStreamDecoder decoder;
        QString text;
        // Reads of 16 KiB, the last one shorter, so each large event is spread over several calls.
        for (qsizetype at = 0; at < c.stream.size(); at += 16 * 1024)
            text += decoder.feed(
                QByteArrayView(c.stream).sliced(at, std::min<qsizetype>(16 * 1024, c.stream.size() - at)));
        text += decoder.finish();
        EXPECT_EQ(decoder.overflow(), c.overflow) << c.name;
        EXPECT_EQ(text.size(), c.textBytes) << c.name;
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(piece))) << c.name;
        // After an overflow the end marker in the stream no longer counts: the answer was stopped,
        // not completed.
        EXPECT_EQ(decoder.done(), c.overflow == ChatStreamDecoder::Overflow::None) << c.name;
        // An overflow is reported through overflow() alone and never looks like an error sent by
        // the server.
        EXPECT_FALSE(decoder.errorMarker()) << c.name;
        // Finding where events end costs work linear in the stream, whatever the stream.
        EXPECT_LE(decoder.jsonBytesExamined(), 2 * c.stream.size()) << c.name;
    }
}
