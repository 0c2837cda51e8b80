#include "chat/ServerSentEvents.h"

#include <nlohmann/json.hpp>

namespace fenx {

namespace {

bool isWholeJson(const QString& text)
{
    return nlohmann::json::accept(text.toStdString());
}

// The value of a field line "name:value" when the line is of that field: the one space after the
// colon is not part of the value.
bool fieldValue(QStringView line, QLatin1StringView name, QStringView& value)
{
    if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != QLatin1Char(':'))
        return false;
    value = line.mid(name.size() + 1);
    if (value.startsWith(QLatin1Char(' ')))
        value = value.mid(1);
    return true;
}

} // namespace

QList<ServerSentEvent> ServerSentEventParser::feed(QByteArrayView bytes)
{
    QList<ServerSentEvent> events;
    const QString text = m_decoder.decode(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // The LF of a CRLF whose CR ended the previous piece ends no second line.
        if (c == QLatin1Char('\n') && i == 0 && m_lastWasCR && m_line.isEmpty()) {
            start = i + 1;
            m_lastWasCR = false;
            continue;
        }
        m_line += QStringView(text).mid(start, i - start);
        takeLine(m_line, events);
        m_line.clear();
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        m_lastWasCR = c == QLatin1Char('\r') && i + 1 == text.size();
        start = i + 1;
    }
    if (start < text.size()) {
        m_line += QStringView(text).mid(start);
        m_lastWasCR = false;
    }
    return events;
}

QList<ServerSentEvent> ServerSentEventParser::finish()
{
    QList<ServerSentEvent> events;
    m_line += m_decoder.decode(QByteArrayView());
    if (!m_line.isEmpty()) {
        takeLine(m_line, events);
        m_line.clear();
    }
    dispatch(events);
    return events;
}

void ServerSentEventParser::takeLine(QStringView line, QList<ServerSentEvent>& events)
{
    if (line.isEmpty()) {
        dispatch(events);
        return;
    }
    if (line.startsWith(QLatin1Char(':')))
        return;
    QStringView value;
    if (fieldValue(line, QLatin1StringView("data"), value)) {
        if (m_hasData && isWholeJson(m_data))
            dispatch(events);
        if (m_hasData)
            m_data += QLatin1Char('\n');
        m_data += value;
        m_hasData = true;
        return;
    }
    if (fieldValue(line, QLatin1StringView("error"), value)) {
        dispatch(events);
        events.append(ServerSentEvent{value.toString(), true});
    }
}

void ServerSentEventParser::dispatch(QList<ServerSentEvent>& events)
{
    if (m_hasData)
        events.append(ServerSentEvent{m_data, false});
    m_data.clear();
    m_hasData = false;
}

} // namespace fenx
