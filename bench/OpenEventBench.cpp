// What an event that never closes ("data: [1," line after line, each line asking again whether the
// pending event is whole) costs the stream decoder, next to an ordinary answer of the same size, and
// how that cost grows with the event's length.
#include "BenchFigures.h"
#include "chat/ChatStreamDecoder.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>

using namespace fenx;

namespace {

constexpr qsizetype kReadBytes = 16 * 1024;

// Lines of an event that never closes, up to about `bytes` (kept below the bound on one event).
QByteArray openLines(qsizetype bytes)
{
    const QByteArray line = "data: [1,\n";
    return line.repeated(bytes / line.size());
}

// Ordinary content events of about `bytes`.
QByteArray plainEvents(qsizetype bytes)
{
    const QByteArray event = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"字1b\"},"
                             "\"finish_reason\":null}]}\n\n";
    return event.repeated(bytes / event.size());
}

qsizetype decode(const QByteArray& stream)
{
    ChatStreamDecoder decoder;
    qsizetype characters = 0;
    for (qsizetype at = 0; at < stream.size(); at += kReadBytes)
        characters +=
            decoder.feed(QByteArrayView(stream).sliced(at, std::min(kReadBytes, stream.size() - at))).size();
    characters += decoder.finish().size();
    if (decoder.overflow() != ChatStreamDecoder::Overflow::None)
        std::fprintf(stderr, "the stream went past a bound\n");
    return characters;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    // Just below the bound on one event, and a quarter of it.
    const qsizetype large = ServerSentEventParser::kMaxEventBytes - 64 * 1024;
    const qsizetype small = large / 4;
    const QByteArray openLarge = openLines(large);
    const QByteArray openSmall = openLines(small);
    const QByteArray plainLarge = plainEvents(openLarge.size());

    const double openLargeRun = bench::bestCpuSeconds([&] { decode(openLarge); }, 5);
    const double openSmallRun = bench::bestCpuSeconds([&] { decode(openSmall); }, 5);
    const double plainLargeRun = bench::bestCpuSeconds([&] { decode(plainLarge); }, 5);
    const double megabytes = double(openLarge.size()) / (1024.0 * 1024.0);

    std::printf("open event: %.2f MB %.2f ms, %.2f MB %.2f ms; plain answer of the same size %.2f ms\n",
                megabytes, openLargeRun * 1e3, double(openSmall.size()) / (1024.0 * 1024.0),
                openSmallRun * 1e3, plainLargeRun * 1e3);
    bench::printFigure("stream.nested_open_lines_ms_per_mb", openLargeRun * 1e3 / megabytes, "<=", 50);
    bench::printFigure("stream.nested_open_lines_vs_plain", openLargeRun / plainLargeRun, "<=", 3);
    bench::printFigure("stream.nested_open_lines_growth",
                       (openLargeRun / double(openLarge.size())) / (openSmallRun / double(openSmall.size())),
                       "<=", 1.5);
    return 0;
}
