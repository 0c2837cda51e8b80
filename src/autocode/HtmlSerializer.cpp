#include "autocode/HtmlSerializer.h"

#include <QByteArray>
#include <QList>
#include <cstring>

namespace fenx {

namespace {

enum class Escape { Text, Attribute };

// Works byte by byte, which is sound in UTF-8 because ASCII characters do not occur inside longer
// sequences. With the text a<"b", Text mode gives a&lt;"b" and Attribute mode a&lt;&quot;b&quot;.
void appendEscaped(QByteArray& out, const char* text, qsizetype length, Escape mode)
{
    for (qsizetype i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '&') {
            out.append("&amp;");
        } else if (c == '<') {
            out.append("&lt;");
        } else if (c == '>') {
            out.append("&gt;");
        } else if (c == '"' && mode == Escape::Attribute) {
            out.append("&quot;");
        } else if (c == '\xC2' && i + 1 < length && text[i + 1] == '\xA0') {
            // U+00A0 in UTF-8
            out.append("&nbsp;");
            // Steps over the second byte of the pair, which would otherwise be written alone as
            // broken UTF-8.
            ++i;
        } else {
            out.append(c);
        }
    }
}

void appendEscaped(QByteArray& out, const char* text, Escape mode)
{
    appendEscaped(out, text, qsizetype(std::strlen(text)), mode);
}

// The namespace matters: a style element inside svg is parsed as ordinary markup, so the HTML
// rules for raw text must not apply to it.
bool isHtmlElement(const GumboNode* node)
{
    return (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Accepts null, since a node's parent, which the raw-text test passes in, may be missing.
bool isHtmlElement(const GumboNode* node, std::initializer_list<GumboTag> tags)
{
    if (!node || !isHtmlElement(node))
        return false;
    for (GumboTag tag : tags) {
        if (node->v.element.tag == tag)
            return true;
    }
    return false;
}

bool isVoid(const GumboNode* node)
{
    return isHtmlElement(node,
                         {GUMBO_TAG_AREA, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
                          GUMBO_TAG_COL, GUMBO_TAG_EMBED, GUMBO_TAG_FRAME, GUMBO_TAG_HR, GUMBO_TAG_IMG,
                          GUMBO_TAG_INPUT, GUMBO_TAG_KEYGEN, GUMBO_TAG_LINK, GUMBO_TAG_META, GUMBO_TAG_PARAM,
                          GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK, GUMBO_TAG_WBR});
}

// Text inside these is not parsed as markup, so it is written back as it is.
bool holdsRawText(const GumboNode* node)
{
    return isHtmlElement(node, {GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME,
                                GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT});
}

// Names gumbo knows come from its table. Others are cut from the source start tag, so <My-Tag
// a="1"> gives my-tag; this needs the parsed bytes to be alive. SVG names then get their mixed
// case back, as in foreignObject.
QByteArray tagName(const GumboElement& element)
{
    QByteArray name;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        name = gumbo_normalized_tagname(element.tag);
    } else {
        GumboStringPiece piece = element.original_tag;
        gumbo_tag_from_original_text(&piece);
        if (piece.data)
            name = QByteArray(piece.data, qsizetype(piece.length)).toLower();
    }
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG && !name.isEmpty()) {
        const GumboStringPiece piece{name.constData(), size_t(name.size())};
        if (const char* fixed = gumbo_normalize_svg_tagname(&piece))
            name = fixed;
    }
    return name;
}

QByteArray attributeName(const GumboAttribute& attribute)
{
    QByteArray local(attribute.name);
    switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
        return "xlink:" + local;
    case GUMBO_ATTR_NAMESPACE_XML:
        return "xml:" + local;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
        return local == "xmlns" ? local : "xmlns:" + local;
    case GUMBO_ATTR_NAMESPACE_NONE:
        break;
    }
    return local;
}

const GumboVector* childrenOf(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

class Writer {
public:
    explicit Writer(const HtmlAppend& append)
        : m_append(append)
    {}

    // For <p>a<br>b</p>, opening p pushes a frame, the text and br are written without one, and
    // when p has no children left its end tag follows. A root that is a leaf leaves the stack
    // empty, so the loop does not run.
    QString write(const GumboNode* root)
    {
        // Depth-first without recursion: generated pages may nest deeply.
        open(root);
        while (!m_open.isEmpty()) {
            Frame& frame = m_open.last();
            // Not null here, because frames are pushed just for documents, elements and templates.
            const GumboVector* children = childrenOf(frame.node);
            if (frame.next < children->length) {
                // The index must advance before open(), which may append to the stack and leave
                // the frame reference dangling.
                const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
                open(child);
            } else {
                // Copied out first, as removing the frame ends the life of the reference.
                const GumboNode* node = frame.node;
                m_open.removeLast();
                close(node);
            }
        }
        return QString::fromUtf8(m_out);
    }

private:
    struct Frame {
        const GumboNode* node;
        unsigned int next = 0;
    };

    void open(const GumboNode* node)
    {
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            writeDoctype(node->v.document);
            m_open.append(Frame{node});
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            openElement(node);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            // Judged by the parent, so a text node written on its own still follows the rule of
            // the element it sits in. Escaping a<b inside a script would change the script, as the
            // parser does not decode entities there.
            if (holdsRawText(node->parent))
                m_out.append(node->v.text.text);
            else
                appendEscaped(m_out, node->v.text.text, Escape::Text);
            break;
        case GUMBO_NODE_COMMENT:
            m_out.append("<!--").append(node->v.text.text).append("-->");
            break;
        }
    }

    void writeDoctype(const GumboDocument& document)
    {
        if (document.has_doctype)
            m_out.append("<!DOCTYPE ").append(document.name ? document.name : "").append('>');
    }

    void openElement(const GumboNode* node)
    {
        const GumboElement& element = node->v.element;
        const QByteArray name = tagName(element);
        // An element whose name can't be found loses its tags but keeps its children; close()
        // makes the same test, so start and end tags stay paired.
        if (!name.isEmpty()) {
            m_out.append('<').append(name);
            for (unsigned int i = 0; i < element.attributes.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                m_out.append(' ').append(attributeName(*attribute)).append("=\"");
                appendEscaped(m_out, attribute->value, Escape::Attribute);
                m_out.append('"');
            }
            m_out.append('>');
        }
        // Without a frame there is no end tag, and HTML to be appended to a void element is not
        // written either.
        if (isVoid(node))
            return;
        // The parser drops one line break right after these start tags; write one so a leading break
        // of the content survives a second parse.
        if (isHtmlElement(node, {GUMBO_TAG_PRE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_LISTING}) &&
            element.children.length > 0) {
            // A pre whose content starts with one line break is thus written with two, and the
            // next parse drops the first.
            const auto* first = static_cast<const GumboNode*>(element.children.data[0]);
            if ((first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE) &&
                first->v.text.text[0] == '\n')
                m_out.append('\n');
        }
        m_open.append(Frame{node});
    }

    void close(const GumboNode* node)
    {
        // Matched by node identity, so null appends nothing. The HTML goes in unescaped after the
        // last child, and at the end of the output when the node is the document.
        if (node == m_append.element)
            m_out.append(m_append.html.toUtf8());
        if (node->type == GUMBO_NODE_DOCUMENT)
            return;
        const QByteArray name = tagName(node->v.element);
        if (!name.isEmpty())
            m_out.append("</").append(name).append('>');
    }

    // Held by reference, so it must outlive the writer.
    const HtmlAppend& m_append;
    QByteArray m_out;
    QList<Frame> m_open;
};

QString escaped(const QString& text, Escape mode)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // A lower bound: escaping only lengthens the text, as when & grows from one byte to five.
    out.reserve(bytes.size());
    appendEscaped(out, bytes.constData(), bytes.size(), mode);
    return QString::fromUtf8(out);
}

} // namespace

// The node must not be null and its document must still exist, since text, attribute values and
// unknown tag names are read from it.
QString serializeHtml(const GumboNode* node, const HtmlAppend& append)
{
    return Writer(append).write(node);
}

QString escapeHtmlText(const QString& text)
{
    return escaped(text, Escape::Text);
}

// Single quotes are left as they are and no quotes are added around the result, so the caller must
// put it between double quotes.
QString escapeHtmlAttribute(const QString& text)
{
    return escaped(text, Escape::Attribute);
}

} // namespace fenx
