#include "chat/ChatStreamDecoder.h"

#include "chat/StreamMarkers.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringDecoder>

namespace fenx {

namespace {

// Words of the errors about the key or the account.
bool namesKeyOrAccountError(const QString& text)
{
    for (const char* word :
         {"invalid_api_key", "billing_not_active", "invalid_request_error", "insufficient_quota"})
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

// The text of a piece of the answer. A piece may begin with U+FEFF (a zero-width no-break space in the
// answer), which QString::fromUtf8 would drop as a byte order mark.
QString pieceText(const std::string& piece)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(piece.data(), qsizetype(piece.size())));
}

} // namespace

QString ChatStreamDecoder::markerForError(const QString& errorText)
{
    if (namesKeyOrAccountError(errorText) && errorText.contains(QLatin1String("context_length_exceeded")))
        return markers::kContextFull;
    return markers::kInvalidApiKey;
}

QString ChatStreamDecoder::extractContent(const QString& text)
{
    static const QRegularExpression content(QStringLiteral("\"content\"\\s*:\\s*\"([^\"]*)\""));
    QString result;
    for (auto it = content.globalMatch(text); it.hasNext();)
        result += it.next().captured(1);
    return result;
}

ChatStreamDecoder::ChatStreamDecoder()
    : m_sink([this](QByteArrayView data, bool isErrorLine) { takeEvent(data, isErrorLine); })
{}

QString ChatStreamDecoder::feed(QByteArrayView bytes)
{
    m_piece.clear();
    if (overflow() != Overflow::None)
        return {};
    m_parser.feed(bytes, m_sink);
    return pieceText(m_piece);
}

QString ChatStreamDecoder::finish()
{
    m_piece.clear();
    m_parser.finish(m_sink);
    return pieceText(m_piece);
}

ChatStreamDecoder::Overflow ChatStreamDecoder::overflow() const
{
    if (m_parser.overflowed())
        return Overflow::Event;
    return m_answerBytes > kMaxAnswerBytes ? Overflow::Answer : Overflow::None;
}

void ChatStreamDecoder::takeEvent(QByteArrayView data, bool isErrorLine)
{
    if (m_done || m_error || m_answerBytes > kMaxAnswerBytes)
        return;
    if (isErrorLine) {
        qWarning().noquote() << "chatStream error event:" << data;
        m_error = markerForError(QString::fromUtf8(data));
        return;
    }
    if (data.trimmed() == "[DONE]") {
        m_done = true;
        return;
    }
    ChatEventContent content = m_events.read(data);
    switch (content.kind) {
    case ChatEventContent::Kind::NotJson:
        // Whatever content strings it holds are the answer.
        takeContent(extractContent(QString::fromUtf8(data)).toStdString());
        return;
    case ChatEventContent::Kind::Error:
        qWarning().noquote() << "chatStream error event:" << data;
        m_error = markerForError(QString::fromUtf8(data));
        return;
    case ChatEventContent::Kind::Data:
        // The role-only first event, the final event and usage events carry no content.
        takeContent(content.content);
        return;
    }
}

void ChatStreamDecoder::takeContent(const std::string& content)
{
    // The event that crosses the bound is still kept whole; what follows it is not read.
    m_piece += content;
    m_answerBytes += qsizetype(content.size());
}

} // namespace fenx
