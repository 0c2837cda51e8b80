#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace fenx {

// One event of a server-sent event stream: the joined "data" lines, or the value of a bare "error" line
// (some servers report a failure that way instead of as data).
struct ServerSentEvent {
    QString data;
    bool isErrorLine = false;
    bool operator==(const ServerSentEvent&) const = default;
};

// Turns the bytes of an event stream into events, however the bytes were cut: UTF-8 characters and
// lines may be split across reads. Lines end at LF, CRLF or CR; "data:" may be followed by a space or
// not; comment lines and other fields are ignored; an event ends at a blank line, at a new "data:" line
// when the pending data is already a whole JSON value (servers that omit the blank line), or at the end
// of the stream.
class ServerSentEventParser {
public:
    QList<ServerSentEvent> feed(QByteArrayView bytes);
    // The event still pending when the stream ends.
    QList<ServerSentEvent> finish();

private:
    void takeLine(QStringView line, QList<ServerSentEvent>& events);
    void dispatch(QList<ServerSentEvent>& events);

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_line;
    bool m_lastWasCR = false;
    QString m_data;
    bool m_hasData = false;
};

} // namespace fenx
