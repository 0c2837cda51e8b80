#include "autocode/HtmlBounds.h"

#include <QHashFunctions>
#include <QList>
#include <algorithm>
#include <array>
#include <cstring>
#include <gumbo.h>
#include <initializer_list>

namespace fenx {

namespace {

// A tag name: gumbo's number for the names it knows, a hash of the lower-case name for the others.
struct Name {
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    size_t other = 0;
    bool operator==(const Name&) const = default;
};

bool oneOf(GumboTag tag, std::initializer_list<GumboTag> tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool isFormatting(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM, GUMBO_TAG_FONT,
                       GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL, GUMBO_TAG_STRIKE,
                       GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});
}

bool isVoid(GumboTag tag)
{
    return oneOf(tag,
                 {GUMBO_TAG_AREA,     GUMBO_TAG_BASE,  GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
                  GUMBO_TAG_COL,      GUMBO_TAG_EMBED, GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_IMAGE,
                  GUMBO_TAG_IMG,      GUMBO_TAG_INPUT, GUMBO_TAG_ISINDEX,  GUMBO_TAG_KEYGEN,  GUMBO_TAG_LINK,
                  GUMBO_TAG_MENUITEM, GUMBO_TAG_META,  GUMBO_TAG_PARAM,    GUMBO_TAG_SOURCE,  GUMBO_TAG_TRACK,
                  GUMBO_TAG_WBR});
}

// Elements that put a marker on the list of formatting elements; closing one clears the list to it.
bool isMarker(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE,
                       GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION});
}

// A test on a tag answered from a table made on first use: the scan asks at every open element.
template <bool (*test)(GumboTag)>
bool tabled(GumboTag tag)
{
    static const auto table = [] {
        std::array<bool, GUMBO_TAG_LAST + 1> answers{};
        for (int i = 0; i <= GUMBO_TAG_LAST; ++i)
            answers[size_t(i)] = test(GumboTag(i));
        return answers;
    }();
    return table[size_t(tag)];
}

// Where a search for an element in scope stops. Stopping too late would forget elements the parser
// keeps open, so the foreign integration points are in.
bool listsScopeBoundary(GumboTag tag)
{
    return isMarker(tag) || oneOf(tag, {GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_MI, GUMBO_TAG_MO,
                                        GUMBO_TAG_MN, GUMBO_TAG_MS, GUMBO_TAG_MTEXT, GUMBO_TAG_ANNOTATION_XML,
                                        GUMBO_TAG_FOREIGNOBJECT, GUMBO_TAG_DESC, GUMBO_TAG_TITLE});
}

bool boundsScope(GumboTag tag)
{
    return tabled<listsScopeBoundary>(tag);
}

// The parser's special elements: an end tag does not close implicitly across them.
bool listsSpecial(GumboTag tag)
{
    return boundsScope(tag) || isVoid(tag) ||
           oneOf(tag, {GUMBO_TAG_ADDRESS,   GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,    GUMBO_TAG_BLOCKQUOTE,
                       GUMBO_TAG_BODY,      GUMBO_TAG_BUTTON,   GUMBO_TAG_CENTER,   GUMBO_TAG_COLGROUP,
                       GUMBO_TAG_DD,        GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
                       GUMBO_TAG_DL,        GUMBO_TAG_DT,       GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION,
                       GUMBO_TAG_FIGURE,    GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,     GUMBO_TAG_FRAMESET,
                       GUMBO_TAG_H1,        GUMBO_TAG_H2,       GUMBO_TAG_H3,       GUMBO_TAG_H4,
                       GUMBO_TAG_H5,        GUMBO_TAG_H6,       GUMBO_TAG_HEAD,     GUMBO_TAG_HEADER,
                       GUMBO_TAG_HGROUP,    GUMBO_TAG_IFRAME,   GUMBO_TAG_LI,       GUMBO_TAG_LISTING,
                       GUMBO_TAG_MAIN,      GUMBO_TAG_MENU,     GUMBO_TAG_NAV,      GUMBO_TAG_NOEMBED,
                       GUMBO_TAG_NOFRAMES,  GUMBO_TAG_NOSCRIPT, GUMBO_TAG_OL,       GUMBO_TAG_P,
                       GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,      GUMBO_TAG_SCRIPT,   GUMBO_TAG_SECTION,
                       GUMBO_TAG_SELECT,    GUMBO_TAG_STYLE,    GUMBO_TAG_SUMMARY,  GUMBO_TAG_TBODY,
                       GUMBO_TAG_TEXTAREA,  GUMBO_TAG_TFOOT,    GUMBO_TAG_THEAD,    GUMBO_TAG_TR,
                       GUMBO_TAG_UL,        GUMBO_TAG_XMP});
}

bool isSpecial(GumboTag tag)
{
    return tabled<listsSpecial>(tag);
}

bool isHeading(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});
}

// Start tags that close an open p and do not reopen formatting elements.
bool isBlock(GumboTag tag)
{
    return isHeading(tag) ||
           oneOf(tag, {GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
                       GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
                       GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                       GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MAIN,
                       GUMBO_TAG_MENU,    GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
                       GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL,         GUMBO_TAG_PRE,
                       GUMBO_TAG_LISTING, GUMBO_TAG_FORM,     GUMBO_TAG_PLAINTEXT,  GUMBO_TAG_LI,
                       GUMBO_TAG_DD,      GUMBO_TAG_DT,       GUMBO_TAG_XMP});
}

// Whether a start tag closes the current element, as the parser does in every insertion mode that
// applies to it. An option or optgroup closes an open option; a caption or colgroup one of its own. An
// rb, rt, rp or rtc closes the open one only when a ruby is in the parser's scope, and an optgroup an
// open optgroup only in a select: the scan cannot tell either, so those stay open and nest.
bool closesCurrent(GumboTag tag, GumboTag current)
{
    if (tag == GUMBO_TAG_OPTION || tag == GUMBO_TAG_OPTGROUP)
        return current == GUMBO_TAG_OPTION;
    return (tag == GUMBO_TAG_CAPTION || tag == GUMBO_TAG_COLGROUP) && current == tag;
}

bool isTablePart(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_TABLE, GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY,
                       GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TR, GUMBO_TAG_TD, GUMBO_TAG_TH});
}

bool isTableSection(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT});
}

bool isCell(GumboTag tag)
{
    return tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH;
}

// Elements whose content the tokenizer reads as text up to their end tag (outside svg and math).
bool holdsText(GumboTag tag)
{
    return oneOf(tag, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED,
                       GUMBO_TAG_NOFRAMES, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_PLAINTEXT});
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Follows the tokenizer over the page and keeps a stack of open elements and a list of formatting
// elements as the tree construction would, in the direction that overestimates both: wherever the
// parser's rule is left out, the scan keeps an element open that the parser may have closed.
class NestingScan {
public:
    explicit NestingScan(QByteArrayView page)
        : m_at(page.data())
        , m_end(page.data() + page.size())
    {}

    bool withinBounds()
    {
        while (m_at < m_end && !m_exceeded)
            step();
        return !m_exceeded;
    }

private:
    struct Open {
        Name name;
        int formattingId = -1;
    };
    struct Formatting {
        Name name;
        int id = 0;
        bool open = true;
        bool marker = false;
        // Of the attributes as written: equal for equal attributes written alike.
        size_t attributes = 0;
    };

    void step()
    {
        const char* tag = static_cast<const char*>(std::memchr(m_at, '<', size_t(m_end - m_at)));
        if (tag != m_at) {
            text();
            m_at = tag ? tag : m_end;
            return;
        }
        const char* next = m_at + 1;
        if (next == m_end) {
            text();
            m_at = m_end;
        } else if (*next == '!') {
            skipMarkupDeclaration();
        } else if (*next == '?') {
            skipPast(next, '>');
        } else if (*next == '/') {
            endTagToken(next + 1);
        } else if (isLetter(*next)) {
            startTagToken(next);
        } else {
            text();
            m_at = next;
        }
    }

    // Comments end at "-->", "--!>", or at once after "<!--" with ">" or "->"; anything else after
    // "<!" (a doctype, CDATA outside svg) ends at the next ">".
    void skipMarkupDeclaration()
    {
        const char* body = m_at + 2;
        if (m_end - body < 2 || body[0] != '-' || body[1] != '-') {
            skipPast(body, '>');
            return;
        }
        const char* at = body + 2;
        if (at < m_end && *at == '>') {
            m_at = at + 1;
            return;
        }
        if (m_end - at >= 2 && at[0] == '-' && at[1] == '>') {
            m_at = at + 2;
            return;
        }
        while (at < m_end) {
            const char* dash = static_cast<const char*>(std::memchr(at, '-', size_t(m_end - at)));
            if (!dash || m_end - dash < 2) {
                break;
            }
            at = dash + 1;
            if (*at != '-')
                continue;
            while (at < m_end && *at == '-')
                ++at;
            if (at < m_end && *at == '>') {
                m_at = at + 1;
                return;
            }
            if (m_end - at >= 2 && at[0] == '!' && at[1] == '>') {
                m_at = at + 2;
                return;
            }
        }
        m_at = m_end;
    }

    void skipPast(const char* from, char c)
    {
        const char* found = static_cast<const char*>(std::memchr(from, c, size_t(m_end - from)));
        m_at = found ? found + 1 : m_end;
    }

    const char* nameEnd(const char* from) const
    {
        while (from < m_end && !isSpace(*from) && *from != '/' && *from != '>')
            ++from;
        return from;
    }

    static Name nameOf(const char* from, const char* to)
    {
        Name name;
        name.tag = gumbo_tagn_enum(from, unsigned(to - from));
        if (name.tag == GUMBO_TAG_UNKNOWN) {
            size_t hash = 0;
            for (const char* c = from; c < to; ++c)
                hash = qHashMulti(hash, lower(*c));
            name.other = hash;
        }
        return name;
    }

    // Past the attributes and the closing ">"; whether the tag ended with "/>".
    bool skipAttributes(const char* at)
    {
        while (at < m_end) {
            while (at < m_end && (isSpace(*at) || *at == '/')) {
                if (*at == '/' && at + 1 < m_end && at[1] == '>') {
                    m_at = at + 2;
                    return true;
                }
                ++at;
            }
            if (at == m_end)
                break;
            if (*at == '>') {
                m_at = at + 1;
                return false;
            }
            // An attribute name (its first character may be "="), then perhaps "=" and a value.
            ++at;
            while (at < m_end && !isSpace(*at) && *at != '/' && *at != '>' && *at != '=')
                ++at;
            while (at < m_end && isSpace(*at))
                ++at;
            if (at == m_end || *at != '=')
                continue;
            ++at;
            while (at < m_end && isSpace(*at))
                ++at;
            if (at < m_end && (*at == '"' || *at == '\'')) {
                const char* close =
                    static_cast<const char*>(std::memchr(at + 1, *at, size_t(m_end - at - 1)));
                at = close ? close + 1 : m_end;
            } else {
                while (at < m_end && !isSpace(*at) && *at != '>')
                    ++at;
            }
        }
        m_at = m_end;
        return false;
    }

    // Whether the text here is the name (in lower case), then a space, "/" or ">".
    bool namedAt(const char* at, QByteArrayView name) const
    {
        if (m_end - at <= name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (lower(at[i]) != name[i])
                return false;
        }
        const char after = at[name.size()];
        return isSpace(after) || after == '/' || after == '>';
    }

    // Past the text of a raw-text element, to its end tag (which is then read as a tag).
    void skipText(QByteArrayView name)
    {
        const char* at = m_at;
        while (at < m_end) {
            const char* tag = static_cast<const char*>(std::memchr(at, '<', size_t(m_end - at)));
            if (!tag)
                break;
            at = tag + 1;
            if (at < m_end && *at == '/' && namedAt(at + 1, name)) {
                m_at = tag;
                return;
            }
        }
        m_at = m_end;
    }

    // Past the text of a script, to its end tag. After "<!--" a "<script" starts a part that a
    // "</script" leaves instead of ending the script; "-->" ends either part.
    void skipScript()
    {
        const QByteArrayView script("script");
        enum class Part { Data, Escaped, DoubleEscaped };
        Part part = Part::Data;
        // Read in a row inside "<!--", which counts two.
        int dashes = 0;
        for (const char* at = m_at; at < m_end; ++at) {
            if (*at == '<') {
                const bool endTag = m_end - at > 1 && at[1] == '/' && namedAt(at + 2, script);
                if (endTag && part != Part::DoubleEscaped) {
                    m_at = at;
                    return;
                }
                if (endTag) {
                    part = Part::Escaped;
                    at += 1 + script.size();
                } else if (part == Part::Data && m_end - at >= 4 && std::memcmp(at, "<!--", 4) == 0) {
                    part = Part::Escaped;
                    dashes = 2;
                    at += 3;
                    continue;
                } else if (part == Part::Escaped && namedAt(at + 1, script)) {
                    part = Part::DoubleEscaped;
                    at += script.size();
                }
                dashes = 0;
            } else if (part != Part::Data) {
                if (*at == '-') {
                    ++dashes;
                    continue;
                }
                if (*at == '>' && dashes >= 2)
                    part = Part::Data;
                dashes = 0;
            }
        }
        m_at = m_end;
    }

    void startTagToken(const char* nameStart)
    {
        const char* end = nameEnd(nameStart);
        const Name name = nameOf(nameStart, end);
        const bool selfClosing = skipAttributes(end);
        m_attributes = qHashBits(end, size_t(m_at - end));
        startTag(name, selfClosing);
        if (m_foreign == 0 && holdsText(name.tag)) {
            if (name.tag == GUMBO_TAG_PLAINTEXT) {
                m_at = m_end;
                return;
            }
            if (name.tag == GUMBO_TAG_SCRIPT)
                skipScript();
            else
                skipText(QByteArray(nameStart, end - nameStart).toLower());
        }
    }

    void endTagToken(const char* nameStart)
    {
        if (nameStart == m_end) {
            text();
            m_at = m_end;
            return;
        }
        if (!isLetter(*nameStart)) {
            // "</>" is dropped, anything else is a comment up to ">".
            skipPast(nameStart, '>');
            return;
        }
        const char* end = nameEnd(nameStart);
        const Name name = nameOf(nameStart, end);
        skipAttributes(end);
        endTag(name);
    }

    void text() { reopenFormatting(); }

    void startTag(const Name& name, bool selfClosing)
    {
        const GumboTag tag = name.tag;
        // The parser has these once and merges repeated start tags into them.
        if (oneOf(tag, {GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_BODY}))
            return;
        // Inside svg or math a start tag closes nothing, or first leaves the foreign elements (which the
        // scan keeps open): the parser's closing rules for HTML apply only outside.
        const bool inHtml = m_foreign == 0;
        if (inHtml && tag == GUMBO_TAG_A && activeFormatting(name) >= 0)
            endTag(name);
        if (isBlock(tag)) {
            if (inHtml) {
                closeP();
                if (isHeading(tag) && !m_open.isEmpty() && isHeading(m_open.last().name.tag))
                    popFrom(m_open.size() - 1);
                if (oneOf(tag, {GUMBO_TAG_LI, GUMBO_TAG_DD, GUMBO_TAG_DT}))
                    closeListItem(tag);
            }
        } else {
            reopenFormatting();
        }
        if (inHtml)
            closeTablePart(tag);
        countElements(1);
        // A void name inside svg or math is an element like any other there; svg and math end at "/>".
        const bool foreignRoot = oneOf(tag, {GUMBO_TAG_SVG, GUMBO_TAG_MATH});
        if (inHtml ? isVoid(tag) || (selfClosing && foreignRoot) : selfClosing)
            return;
        if (inHtml && !m_open.isEmpty() && closesCurrent(tag, m_open.last().name.tag))
            popFrom(m_open.size() - 1);
        push(name);
    }

    void endTag(const Name& name)
    {
        const GumboTag tag = name.tag;
        // The parser keeps everything open after these and goes on in the body.
        if (oneOf(tag, {GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_BODY}))
            return;
        if (tag == GUMBO_TAG_BR) {
            startTag(name, false);
            return;
        }
        if (tag == GUMBO_TAG_P && findInScope(name, GUMBO_TAG_BUTTON) < 0) {
            // An empty p is made and closed.
            countElements(1);
            return;
        }
        if (isFormatting(tag) && endFormatting(name))
            return;
        if (tag == GUMBO_TAG_FORM) {
            // Only the form leaves the stack.
            const qsizetype at = findInScope(name, GUMBO_TAG_LAST);
            if (at >= 0)
                m_open.removeAt(at);
            return;
        }
        qsizetype at = -1;
        if (isTablePart(tag)) {
            at = findInTableScope([&name](GumboTag open) { return open == name.tag; });
        } else if (isSpecial(tag)) {
            at = findInScope(name, tag == GUMBO_TAG_LI ? GUMBO_TAG_UL : GUMBO_TAG_LAST);
        } else {
            for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
                if (m_open[i].name == name) {
                    at = i;
                    break;
                }
                if (isSpecial(m_open[i].name.tag))
                    break;
            }
        }
        if (at >= 0)
            popFrom(at);
    }

    // The adoption agency, as far as the stack goes; false when the end tag is handled as any other.
    bool endFormatting(const Name& name)
    {
        const qsizetype entry = activeFormatting(name);
        if (entry < 0)
            return false;
        if (!m_formatting[entry].open) {
            m_formatting.removeAt(entry);
            return true;
        }
        qsizetype at = m_open.size() - 1;
        while (at >= 0 && m_open[at].formattingId != m_formatting[entry].id)
            --at;
        if (at < 0) {
            m_formatting.removeAt(entry);
            return true;
        }
        for (qsizetype i = m_open.size() - 1; i > at; --i) {
            // Out of scope the tag is dropped; with a special element above, the parser moves
            // elements about without the stack getting shallower.
            if (isSpecial(m_open[i].name.tag))
                return true;
        }
        m_formatting.removeAt(entry);
        m_open[at].formattingId = -1;
        popFrom(at);
        return true;
    }

    // The last formatting element of this name after the last marker, or -1.
    qsizetype activeFormatting(const Name& name) const
    {
        for (qsizetype i = m_formatting.size() - 1; i >= 0 && !m_formatting[i].marker; --i) {
            if (m_formatting[i].name == name)
                return i;
        }
        return -1;
    }

    // Where the element is on the stack when no scope boundary (or the extra one) lies above it; -1 else.
    qsizetype findInScope(const Name& name, GumboTag extraBoundary) const
    {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open[i].name == name)
                return i;
            const GumboTag tag = m_open[i].name.tag;
            if (boundsScope(tag) || tag == extraBoundary ||
                (extraBoundary == GUMBO_TAG_UL && tag == GUMBO_TAG_OL))
                return -1;
        }
        return -1;
    }

    // Where the innermost open element the test accepts is, unless a table (or template) lies above it;
    // -1 also when it is no table and none lies below it: outside a table the parser ignores a cell, a
    // row, a section or a caption and its end tag, which the scan keeps as an element.
    template <typename Test>
    qsizetype findInTableScope(Test accepts) const
    {
        const auto isTableContext = [](GumboTag tag) {
            return tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_TEMPLATE;
        };
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            const GumboTag tag = m_open[i].name.tag;
            if (accepts(tag)) {
                if (tag == GUMBO_TAG_TABLE)
                    return i;
                for (qsizetype below = i - 1; below >= 0; --below) {
                    if (isTableContext(m_open[below].name.tag))
                        return i;
                }
                return -1;
            }
            if (isTableContext(tag) || tag == GUMBO_TAG_HTML)
                return -1;
        }
        return -1;
    }

    // A new row closes the open row, a new cell the open cell, a new section the open section.
    void closeTablePart(GumboTag tag)
    {
        qsizetype at = -1;
        if (isCell(tag)) {
            at = findInTableScope([](GumboTag open) { return isCell(open) || open == GUMBO_TAG_TR; });
            if (at >= 0 && m_open[at].name.tag == GUMBO_TAG_TR)
                ++at;
        } else if (tag == GUMBO_TAG_TR) {
            at = findInTableScope([](GumboTag open) { return open == GUMBO_TAG_TR || isTableSection(open); });
            if (at >= 0 && isTableSection(m_open[at].name.tag))
                ++at;
        } else if (isTableSection(tag)) {
            at = findInTableScope(isTableSection);
        }
        if (at >= 0)
            popFrom(at);
    }

    void closeP()
    {
        const qsizetype at = findInScope(Name{GUMBO_TAG_P, 0}, GUMBO_TAG_BUTTON);
        if (at >= 0)
            popFrom(at);
    }

    void closeListItem(GumboTag tag)
    {
        const bool definition = tag != GUMBO_TAG_LI;
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            const GumboTag open = m_open[i].name.tag;
            if (open == tag || (definition && (open == GUMBO_TAG_DD || open == GUMBO_TAG_DT))) {
                popFrom(i);
                return;
            }
            if (isSpecial(open) && !oneOf(open, {GUMBO_TAG_ADDRESS, GUMBO_TAG_DIV, GUMBO_TAG_P}))
                return;
        }
    }

    // Formatting elements closed implicitly are opened again before the next text or inline element.
    void reopenFormatting()
    {
        qsizetype first = m_formatting.size();
        while (first > 0 && !m_formatting[first - 1].marker && !m_formatting[first - 1].open)
            --first;
        for (qsizetype i = first; i < m_formatting.size() && !m_exceeded; ++i) {
            m_formatting[i].open = true;
            countElements(1);
            m_open.append(Open{m_formatting[i].name, m_formatting[i].id});
            checkDepth();
        }
    }

    void push(const Name& name)
    {
        Open open{name};
        if (isFormatting(name.tag)) {
            forgetThirdAlike(name);
            open.formattingId = ++m_lastId;
            m_formatting.append(Formatting{name, m_lastId, true, false, m_attributes});
        } else if (isMarker(name.tag)) {
            m_formatting.append(Formatting{name, ++m_lastId, false, true});
        }
        if (oneOf(name.tag, {GUMBO_TAG_SVG, GUMBO_TAG_MATH}))
            ++m_foreign;
        m_open.append(open);
        checkDepth();
    }

    // The list keeps at most three alike formatting elements after its last marker; a fourth pushes the
    // earliest out (the element itself stays where it is).
    void forgetThirdAlike(const Name& name)
    {
        qsizetype alike = 0;
        for (qsizetype i = m_formatting.size() - 1; i >= 0 && !m_formatting[i].marker; --i) {
            if (m_formatting[i].name != name || m_formatting[i].attributes != m_attributes)
                continue;
            if (++alike < 3)
                continue;
            for (Open& open : m_open) {
                if (open.formattingId == m_formatting[i].id)
                    open.formattingId = -1;
            }
            m_formatting.removeAt(i);
            return;
        }
    }

    // Closes the element at this place of the stack and everything above it.
    void popFrom(qsizetype at)
    {
        while (m_open.size() > at) {
            const Open open = m_open.takeLast();
            if (open.formattingId >= 0) {
                // The list is in the order of the ids.
                const auto entry =
                    std::lower_bound(m_formatting.begin(), m_formatting.end(), open.formattingId,
                                     [](const Formatting& formatting, int id) { return formatting.id < id; });
                if (entry != m_formatting.end() && entry->id == open.formattingId)
                    entry->open = false;
            }
            if (isMarker(open.name.tag)) {
                while (!m_formatting.isEmpty() && !m_formatting.takeLast().marker) {
                }
            }
            if (oneOf(open.name.tag, {GUMBO_TAG_SVG, GUMBO_TAG_MATH}))
                --m_foreign;
        }
    }

    void countElements(qsizetype count)
    {
        m_elements += count;
        if (m_elements > kMaxHtmlElements)
            m_exceeded = true;
    }

    void checkDepth()
    {
        if (m_open.size() > kMaxHtmlDepth || m_formatting.size() > kMaxHtmlDepth)
            m_exceeded = true;
    }

    const char* m_at;
    const char* const m_end;
    QList<Open> m_open;
    QList<Formatting> m_formatting;
    int m_lastId = 0;
    size_t m_attributes = 0;
    int m_foreign = 0;
    qsizetype m_elements = 0;
    bool m_exceeded = false;
};

} // namespace

bool htmlWithinBounds(QByteArrayView page)
{
    return page.size() <= kMaxHtmlBytes && NestingScan(page).withinBounds();
}

} // namespace fenx
