#pragma once

#include "chat/PendingJsonText.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace fenx {

// One event of a server-sent event stream: the joined "data" lines as UTF-8 bytes, or the value of a
// bare "error" line (some servers report a failure that way instead of as data).
struct ServerSentEvent {
    QByteArray data;
    bool isErrorLine = false;
    bool operator==(const ServerSentEvent&) const = default;
};

// Turns the bytes of an event stream into events, however the bytes were cut. Lines are split on the
// bytes themselves (LF, CRLF or CR), so a UTF-8 character cut between two reads is whole again in its
// line. "data:" may be followed by a space or not; comment lines and other fields are ignored; an
// event ends at a blank line, at a new "data:" line when the pending data is already a whole JSON value
// (servers that omit the blank line), or at the end of the stream. An event or a line longer than
// kMaxEventBytes is not taken: the parser stops there and reads nothing more.
class ServerSentEventParser {
public:
    static constexpr qsizetype kMaxEventBytes = 1024 * 1024;

    // Receives each event: its data (valid during the call only) and whether it came as an error line.
    using Sink = std::function<void(QByteArrayView data, bool isErrorLine)>;

    void feed(QByteArrayView bytes, const Sink& sink);
    // The event still pending when the stream ends.
    void finish(const Sink& sink);

    // Set once an event or a line went past kMaxEventBytes.
    bool overflowed() const { return m_overflowed; }
    // Bytes examined by the check for whole JSON values (for tests of its cost).
    qint64 jsonBytesExamined() const { return m_data.bytesExamined(); }

    // Convenience for tests: the events of the given reads, the stream ended after them.
    static QList<ServerSentEvent> parseAll(const QList<QByteArray>& reads);

private:
    void takeLine(QByteArrayView line, const Sink& sink);
    void dispatch(const Sink& sink);
    void overflow();

    QByteArray m_line;
    bool m_lastWasCR = false;
    PendingJsonText m_data;
    bool m_hasData = false;
    bool m_overflowed = false;
};

} // namespace fenx
