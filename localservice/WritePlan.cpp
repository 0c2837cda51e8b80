/*
 * Turns a list of events into timed writes. The events are joined into one byte stream, the
 * offsets where a write ends are collected in a sorted set, and the stream is then sliced at those
 * offsets. Stall and cut points join the same set, so they fall on a write's end under each way of
 * splitting.
 */
#include "WritePlan.h"

#include <optional>
#include <random>
#include <set>

namespace localservice {

namespace {

constexpr int kLargestRandomPiece = 32;

// The offset just after the k-th content event, or after the role event for k = 0; the last such
// offset when there are fewer.
std::optional<qsizetype> afterContent(const QList<SseEvent>& events, const QList<qsizetype>& ends, int k)
{
    // For role, content, content, content and k = 2 this stops after the second content event; k =
    // 5 gives the offset after the third. It stays empty when there is neither a role nor a
    // content event, and then no stall or cut happens.
    std::optional<qsizetype> at;
    int seen = 0;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].kind == SseEvent::Kind::Content)
            ++seen;
        else if (events[i].kind != SseEvent::Kind::Role)
            continue;
        at = ends[i];
        if (seen == k)
            break;
    }
    return at;
}

} // namespace

QList<StreamStep> planWrites(const QList<SseEvent>& events, const RequestModes& modes)
{
    QByteArray stream;
    QList<qsizetype> ends;
    ends.reserve(events.size());
    for (const SseEvent& event : events) {
        stream += event.bytes;
        ends.append(stream.size());
    }
    const qsizetype total = stream.size();

    std::set<qsizetype> breaks;
    if (modes.splitBytes > 0 || modes.splitSeed) {
        // The generator is seeded from the mode, so a seed gives the same pieces again. A seed
        // takes precedence over splitBytes; with split=7 a 20-byte stream breaks at 7, 14 and 20.
        std::mt19937 random(modes.splitSeed.value_or(0));
        std::uniform_int_distribution<qsizetype> size(1, kLargestRandomPiece);
        for (qsizetype at = 0; at < total;)
            breaks.insert(at = qMin(total, at + (modes.splitSeed ? size(random) : modes.splitBytes)));
    } else if (modes.coalesce == 0) {
        breaks.insert(total);
    } else {
        // Seven events with coalesce=3 break after the 7th, 4th and 1st, giving writes of 1, 3 and
        // 3 events.
        for (qsizetype i = ends.size() - 1; i >= 0; i -= modes.coalesce)
            breaks.insert(ends[i]);
    }

    const std::optional<qsizetype> stallAt =
        modes.stallMs > 0 ? afterContent(events, ends, modes.stallAfter) : std::nullopt;
    const std::optional<qsizetype> cutAt =
        modes.dropAfter ? afterContent(events, ends, *modes.dropAfter) : std::nullopt;
    for (const auto& at : {stallAt, cutAt}) {
        if (at)
            breaks.insert(*at);
    }
    const qsizetype last = cutAt.value_or(total);

    QList<StreamStep> steps;
    qsizetype from = 0;
    // The set is in ascending order and free of duplicates, so the slices are contiguous and not
    // empty when a stall meets an existing break. Breaks past the cut are dropped, including a
    // later stall.
    for (const qsizetype at : breaks) {
        if (at > last)
            break;
        StreamStep step{stream.mid(from, at - from)};
        if (at == stallAt)
            step.pauseAfterMs += modes.stallMs;
        // No delay follows the last write. At a stall both pauses add up: stall-ms=300 with
        // event-delay-ms=200 waits 500 ms.
        if (at < last)
            step.pauseAfterMs += modes.eventDelayMs;
        steps.append(step);
        from = at;
    }
    if (cutAt && !steps.isEmpty())
        steps.last().cutAfter = true;
    return steps;
}

} // namespace localservice
