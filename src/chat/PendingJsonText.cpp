#include "chat/PendingJsonText.h"

#include <nlohmann/json.hpp>

namespace fenx {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A character that cannot follow a top-level number or literal in a valid text.
bool endsBareValue(char c)
{
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// The parser skips a UTF-8 byte order mark at the very start of a text.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

void PendingJsonText::append(QByteArrayView bytes)
{
    m_text += bytes;
}

void PendingJsonText::clear()
{
    m_text.resize(0);
    m_phase = Phase::BeforeValue;
    m_depth = 0;
    m_inString = false;
    m_escape = false;
    m_valueStart = 0;
    m_valueEnd = 0;
    m_scanned = 0;
    m_checkedEnd = -1;
    m_checkedWhole = false;
}

void PendingJsonText::scan()
{
    const QByteArrayView bytes = QByteArrayView(m_text).sliced(m_scanned);
    const qsizetype offset = m_scanned;
    m_scanned = m_text.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (m_phase == Phase::Broken)
            return;
        ++m_examined;
        const char c = bytes[i];
        const qsizetype at = offset + i;
        switch (m_phase) {
        case Phase::BeforeValue:
            if (at < 3 && m_text.startsWith(QByteArrayView(kByteOrderMark, at))) {
                if (c == kByteOrderMark[at])
                    break;
                if (at > 0) {
                    m_phase = Phase::Broken; // a mark cut short
                    break;
                }
            }
            if (isSpace(c))
                break;
            m_valueStart = at;
            if (c == '{' || c == '[') {
                m_phase = Phase::InContainer;
                m_depth = 1;
            } else if (c == '"') {
                m_phase = Phase::InString;
            } else if (endsBareValue(c) || c == kByteOrderMark[0]) {
                // (A value is judged on its own bytes, where a second mark would pass for a first.)
                m_phase = Phase::Broken;
            } else {
                m_phase = Phase::InBare;
            }
            break;
        case Phase::InContainer:
        case Phase::InString:
            if (m_inString || m_phase == Phase::InString) {
                if (m_escape) {
                    m_escape = false;
                } else if (c == '\\') {
                    m_escape = true;
                } else if (c == '"') {
                    m_inString = false;
                    if (m_phase == Phase::InString) {
                        m_phase = Phase::AfterValue;
                        m_valueEnd = at + 1;
                    }
                }
            } else if (c == '"') {
                m_inString = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if (c == '}' || c == ']') {
                // Brackets of the wrong kind still count: the full parser refuses them once the value
                // has closed.
                if (--m_depth == 0) {
                    m_phase = Phase::AfterValue;
                    m_valueEnd = at + 1;
                }
            }
            break;
        case Phase::InBare:
            if (isSpace(c)) {
                m_phase = Phase::AfterValue;
                m_valueEnd = at;
            } else if (endsBareValue(c) || at - m_valueStart >= kMaxBareValueBytes) {
                m_phase = Phase::Broken;
            }
            break;
        case Phase::AfterValue:
            if (!isSpace(c))
                m_phase = Phase::Broken;
            break;
        case Phase::Broken:
            break;
        }
    }
}

bool PendingJsonText::isWhole()
{
    scan();
    switch (m_phase) {
    case Phase::AfterValue:
        // White space after the value changes nothing: one verdict per value.
        if (!acceptedUpTo(m_valueEnd)) {
            m_phase = Phase::Broken;
            return false;
        }
        return true;
    case Phase::InBare:
        // More characters may still make a number or a literal of it, so it is judged as it stands; in
        // an event stream a line end follows, which ends the value, so the verdict is reused.
        return acceptedUpTo(m_text.size());
    default:
        return false;
    }
}

bool PendingJsonText::acceptedUpTo(qsizetype end)
{
    if (m_checkedEnd != end) {
        // The white space and the mark before the value change nothing.
        m_checkedEnd = end;
        m_examined += end - m_valueStart;
        m_checkedWhole = nlohmann::json::accept(m_text.cbegin() + m_valueStart, m_text.cbegin() + end);
    }
    return m_checkedWhole;
}

} // namespace fenx
