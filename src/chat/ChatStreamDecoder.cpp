#include "chat/ChatStreamDecoder.h"

#include "chat/StreamMarkers.h"

#include <QDebug>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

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

// An event whose JSON reports a failure: {"error": …} (OpenAI and most servers) or the flat
// {"object": "error", …} of older vLLM.
bool isErrorObject(const nlohmann::json& value)
{
    if (!value.is_object())
        return false;
    if (value.contains("error") && !value["error"].is_null())
        return true;
    const auto object = value.find("object");
    return object != value.end() && object->is_string() && object->get_ref<const std::string&>() == "error";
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

QString ChatStreamDecoder::feed(QByteArrayView bytes)
{
    return take(m_parser.feed(bytes));
}

QString ChatStreamDecoder::finish()
{
    return take(m_parser.finish());
}

QString ChatStreamDecoder::take(const QList<ServerSentEvent>& events)
{
    QString piece;
    for (const ServerSentEvent& event : events) {
        if (m_done || m_error)
            break;
        takeEvent(event, piece);
    }
    return piece;
}

void ChatStreamDecoder::takeEvent(const ServerSentEvent& event, QString& piece)
{
    if (event.isErrorLine) {
        qWarning().noquote() << "chatStream error event:" << event.data;
        m_error = markerForError(event.data);
        return;
    }
    if (event.data.trimmed() == QLatin1String("[DONE]")) {
        m_done = true;
        return;
    }
    const std::string data = event.data.toStdString();
    const nlohmann::json value = nlohmann::json::parse(data, nullptr, false);
    if (value.is_discarded()) {
        // Not JSON: whatever content strings it holds are the answer.
        piece += extractContent(event.data);
        return;
    }
    if (isErrorObject(value)) {
        qWarning().noquote() << "chatStream error event:" << event.data;
        m_error = markerForError(event.data);
        return;
    }
    // The role-only first event, the final event and usage events carry no content.
    if (!value.is_object())
        return;
    const auto choices = value.find("choices");
    if (choices == value.end() || !choices->is_array() || choices->empty())
        return;
    const auto& first = (*choices)[0];
    if (!first.is_object())
        return;
    const auto delta = first.find("delta");
    if (delta == first.end() || !delta->is_object())
        return;
    const auto content = delta->find("content");
    if (content != delta->end() && content->is_string())
        piece += QString::fromStdString(content->get_ref<const std::string&>());
}

} // namespace fenx
