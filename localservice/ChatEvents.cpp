/*
 * Turns the pieces of a chat answer into a list of framed server-sent events in sending order,
 * with the request's modes choosing framing and extras.
 */
#include "ChatEvents.h"

#include "OpenAiErrors.h"

namespace localservice {

QList<SseEvent> chatEvents(const openai::AnswerHead& head, const QStringList& pieces,
                           const openai::Usage& usage, const RequestModes& modes)
{
    const QByteArray end = modes.crlf ? "\r\n" : "\n";
    const QByteArray data = modes.noSpace ? "data:" : "data: ";
    QList<SseEvent> events;
    // Six covers the most extras possible: two comments, role, final, usage and done.
    events.reserve(pieces.size() + 6);
    auto add = [&](SseEvent::Kind kind, const QByteArray& payload) {
        events.append(SseEvent{kind, data + payload + end + end});
    };
    auto comment = [&] {
        if (modes.comments)
            events.append(SseEvent{SseEvent::Kind::Comment, ": OPENROUTER PROCESSING" + end + end});
    };

    comment();
    add(SseEvent::Kind::Role, openai::roleChunk(head));
    // Runs one step past the last piece so that a late error position still fires: with 3 pieces
    // and position 10, the error follows the third piece.
    for (qsizetype i = 0; i <= pieces.size(); ++i) {
        if (modes.errorMidstream && (i == *modes.errorMidstream || i == pieces.size())) {
            add(SseEvent::Kind::Error, openai::serverErrorEvent());
            return events;
        }
        if (i < pieces.size())
            add(SseEvent::Kind::Content, openai::contentChunk(head, pieces[i]));
    }
    comment();
    add(SseEvent::Kind::Final, openai::finalChunk(head));
    if (modes.usage)
        add(SseEvent::Kind::Usage, openai::usageChunk(head, usage));
    add(SseEvent::Kind::Done, "[DONE]");
    return events;
}

} // namespace localservice
