#pragma once

#include "OpenAiBodies.h"
#include "RequestModes.h"

#include <QList>
#include <QStringList>

namespace localservice {

// One server-sent event of a chat stream, framed as it goes on the wire.
struct SseEvent {
    enum class Kind { Comment, Role, Content, Final, Usage, Error, Done };
    Kind kind;
    QByteArray bytes;
};

// The events of a streamed chat answer: the role-only event, one content event a piece, the final event,
// "data: [DONE]". The modes choose the framing (crlf, nospace), comment lines, a usage chunk before
// [DONE], and an error event that ends the stream early (error-midstream).
QList<SseEvent> chatEvents(const openai::AnswerHead& head, const QStringList& pieces,
                           const openai::Usage& usage, const RequestModes& modes);

} // namespace localservice
