#include "chat/ChatEventReader.h"

namespace fenx {

namespace {

// A single-pass JSON reader that checks the whole grammar but keeps only what an answer needs: the
// text at choices[0].delta.content and whether the top level reports an error. It runs once per
// streamed event, so it builds no document and decodes no string it does not keep.
class EventWalk {
public:
    EventWalk(const char* begin, const char* end)
        : m_p(begin)
        , m_end(end)
    {}

    bool run()
    {
        skipSpace();
        if (!value(Where::Root, 0))
            return false;
        skipSpace();
        return m_p == m_end;
    }

    std::string content;
    bool error = false;

private:
    enum class Where { Root, Choices, FirstChoice, Delta, Content, Error, Object, Elsewhere };
    static constexpr int kMaxDepth = 256;

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool value(Where where, int depth)
    {
        if (m_p == m_end || depth > kMaxDepth)
            return false;
        if (where == Where::Error && !(m_end - m_p >= 4 && std::string_view(m_p, 4) == "null"))
            error = true;
        switch (*m_p) {
        case '{':
            return object(where, depth + 1);
        case '[':
            return array(where, depth + 1);
        case '"': {
            if (where == Where::Content)
                return string(&content);
            if (where == Where::Object) {
                std::string text;
                if (!string(&text))
                    return false;
                error = error || text == "error";
                return true;
            }
            return string(nullptr);
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool object(Where where, int depth)
    {
        ++m_p;
        skipSpace();
        if (take('}'))
            return true;
        std::string key;
        while (true) {
            key.clear();
            if (!string(&key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (!value(member(where, key), depth))
                return false;
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    static Where member(Where where, const std::string& key)
    {
        switch (where) {
        case Where::Root:
            if (key == "choices")
                return Where::Choices;
            if (key == "error")
                return Where::Error;
            if (key == "object")
                return Where::Object;
            return Where::Elsewhere;
        case Where::FirstChoice:
            return key == "delta" ? Where::Delta : Where::Elsewhere;
        case Where::Delta:
            return key == "content" ? Where::Content : Where::Elsewhere;
        default:
            return Where::Elsewhere;
        }
    }

    bool array(Where where, int depth)
    {
        ++m_p;
        skipSpace();
        if (take(']'))
            return true;
        for (int index = 0;; ++index) {
            const Where element =
                where == Where::Choices && index == 0 ? Where::FirstChoice : Where::Elsewhere;
            if (!value(element, depth))
                return false;
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    bool literal(std::string_view word)
    {
        if (m_end - m_p < static_cast<std::ptrdiff_t>(word.size()) ||
            std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    bool digits()
    {
        const char* start = m_p;
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != start;
    }

    bool number()
    {
        take('-');
        if (take('0')) {
        } else if (m_p != m_end && *m_p >= '1' && *m_p <= '9') {
            digits();
        } else {
            return false;
        }
        if (take('.') && !digits())
            return false;
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    bool hex4(unsigned& code)
    {
        if (m_end - m_p < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    static void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // Reads a string; decodes it into out when given.
    bool string(std::string* out)
    {
        if (!take('"'))
            return false;
        while (m_p != m_end) {
            const char* run = m_p;
            while (m_p != m_end && *m_p != '"' && *m_p != '\\' && static_cast<unsigned char>(*m_p) >= 0x20)
                ++m_p;
            if (out)
                out->append(run, m_p);
            if (m_p == m_end)
                return false;
            const char c = *m_p++;
            if (c == '"')
                return true;
            if (c != '\\')
                return false; // a control character inside a string
            if (m_p == m_end)
                return false;
            const char escape = *m_p++;
            unsigned code = 0;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                code = static_cast<unsigned char>(escape);
                break;
            case 'b':
                code = '\b';
                break;
            case 'f':
                code = '\f';
                break;
            case 'n':
                code = '\n';
                break;
            case 'r':
                code = '\r';
                break;
            case 't':
                code = '\t';
                break;
            case 'u': {
                if (!hex4(code))
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    unsigned low = 0;
                    if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    return false;
                }
                break;
            }
            default:
                return false;
            }
            if (out)
                appendUtf8(*out, code);
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

ChatEventContent readChatEvent(QByteArrayView data)
{
    EventWalk walk(data.constData(), data.constData() + data.size());
    if (!walk.run())
        return {};
    if (walk.error)
        return ChatEventContent{ChatEventContent::Kind::Error, {}};
    return ChatEventContent{ChatEventContent::Kind::Data, std::move(walk.content)};
}

} // namespace fenx
