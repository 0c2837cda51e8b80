#include "chat/ServerSentEvents.h"

#include <algorithm>
#include <cstring>

namespace fenx {

namespace {

// The value of a field line "name:value" when the line is of that field: the one space after the
// colon is not part of the value.
bool fieldValue(QByteArrayView line, QByteArrayView name, QByteArrayView& value)
{
    if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
        return false;
    value = line.sliced(name.size() + 1);
    if (value.startsWith(' '))
        value = value.sliced(1);
    return true;
}

} // namespace

void ServerSentEventParser::feed(QByteArrayView bytes, const Sink& sink)
{
    if (m_overflowed)
        return;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    // The LF of a CRLF whose CR ended the previous read ends no second line.
    if (m_lastWasCR && size > 0 && bytes[0] == '\n')
        start = 1;
    m_lastWasCR = false;
    // The next LF and the next CR at or after i, or size where there is none: each is searched for
    // many bytes at a time, and again only once passed.
    const char* const data = bytes.data();
    const auto next = [data, size](char c, qsizetype from) {
        const void* found = std::memchr(data + from, c, std::size_t(size - from));
        return found ? static_cast<const char*>(found) - data : size;
    };
    qsizetype nextLF = -1;
    qsizetype nextCR = -1;
    for (qsizetype i = start; i < size; ++i) {
        if (nextLF < i)
            nextLF = next('\n', i);
        if (nextCR < i)
            nextCR = next('\r', i);
        i = std::min(nextLF, nextCR);
        if (i == size)
            break;
        const char c = bytes[i];
        if (m_line.isEmpty()) {
            takeLine(bytes.sliced(start, i - start), sink);
        } else {
            m_line += bytes.sliced(start, i - start);
            takeLine(m_line, sink);
            m_line.resize(0);
        }
        if (m_overflowed)
            return;
        if (c == '\r') {
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
            else if (i + 1 == size)
                m_lastWasCR = true;
        }
        start = i + 1;
    }
    if (start < size)
        m_line += bytes.sliced(start);
    if (m_line.size() > kMaxEventBytes)
        overflow();
}

void ServerSentEventParser::finish(const Sink& sink)
{
    if (m_overflowed)
        return;
    if (!m_line.isEmpty()) {
        takeLine(m_line, sink);
        m_line.resize(0);
    }
    dispatch(sink);
}

QList<ServerSentEvent> ServerSentEventParser::parseAll(const QList<QByteArray>& reads)
{
    QList<ServerSentEvent> events;
    const Sink collect = [&events](QByteArrayView data, bool isErrorLine) {
        events.append(ServerSentEvent{data.toByteArray(), isErrorLine});
    };
    ServerSentEventParser parser;
    for (const QByteArray& read : reads)
        parser.feed(read, collect);
    parser.finish(collect);
    return events;
}

void ServerSentEventParser::takeLine(QByteArrayView line, const Sink& sink)
{
    if (line.isEmpty()) {
        dispatch(sink);
        return;
    }
    if (line.size() > kMaxEventBytes) {
        overflow();
        return;
    }
    if (line[0] == ':')
        return;
    QByteArrayView value;
    if (fieldValue(line, "data", value)) {
        if (m_hasData && m_data.isWhole())
            dispatch(sink);
        if (m_hasData && m_data.size() + 1 + value.size() > kMaxEventBytes) {
            overflow();
            return;
        }
        if (m_hasData)
            m_data.append("\n");
        m_data.append(value);
        m_hasData = true;
        return;
    }
    if (fieldValue(line, "error", value)) {
        dispatch(sink);
        sink(value, true);
    }
}

void ServerSentEventParser::dispatch(const Sink& sink)
{
    if (m_hasData)
        sink(m_data.text(), false);
    m_data.clear();
    m_hasData = false;
}

void ServerSentEventParser::overflow()
{
    m_overflowed = true;
    // The pending event is not taken.
    m_line = QByteArray();
    m_data.clear();
    m_hasData = false;
}

} // namespace fenx
