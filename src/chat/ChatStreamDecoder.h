#pragma once

#include "chat/ChatEventReader.h"
#include "chat/ServerSentEvents.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace fenx {

// Reads the answer out of a chat completion event stream: the content deltas in order, the end at
// "[DONE]", and errors carried by the stream. What arrived before an end is kept. An event over
// ServerSentEventParser::kMaxEventBytes, or an answer whose content goes past kMaxAnswerBytes (UTF-8),
// stops the decoding: nothing after it is read.
class ChatStreamDecoder {
public:
    static constexpr qsizetype kMaxAnswerBytes = 8 * 1024 * 1024;
    enum class Overflow { None, Event, Answer };

    ChatStreamDecoder();

    // Feeds the next bytes; returns the answer text they added.
    QString feed(QByteArrayView bytes);
    // The stream has ended: takes an event left without its closing blank line.
    QString finish();

    // Set once the stream said it failed: the marker its error maps to.
    const std::optional<QString>& errorMarker() const { return m_error; }
    bool done() const { return m_done; }
    // Which bound stopped the decoding, if one did.
    Overflow overflow() const;
    // Bytes examined to find where events without a closing blank line end (for tests of its cost).
    qint64 jsonBytesExamined() const { return m_parser.jsonBytesExamined(); }

    // The marker an error text maps to: a full context when it names "context_length_exceeded" among
    // the key and account errors, otherwise a refused key.
    static QString markerForError(const QString& errorText);
    // The content strings found in text that is not JSON, concatenated (the last resort for odd servers).
    static QString extractContent(const QString& text);

private:
    void takeEvent(QByteArrayView data, bool isErrorLine);
    void takeContent(const std::string& content);

    std::string m_piece;
    ServerSentEventParser m_parser;
    ChatEventReader m_events;
    ServerSentEventParser::Sink m_sink;
    std::optional<QString> m_error;
    bool m_done = false;
    qsizetype m_answerBytes = 0;
};

} // namespace fenx
