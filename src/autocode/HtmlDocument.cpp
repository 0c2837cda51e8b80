/*
 * Turns a page into a gumbo tree and looks up elements and attributes in it. The text becomes
 * UTF-8 and is checked against the bounds before the constructor runs gumbo; the destructor frees
 * the tree. Nodes handed out belong to that tree, so they must not be used once the document is
 * gone.
 */
#include "autocode/HtmlDocument.h"

#include "autocode/HtmlBounds.h"

#include <QStack>

namespace fenx {

namespace {

GumboOptions parseOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    // Parse errors are of no use here. Recording one copies the whole stack of open elements, which
    // makes deep pages cost time and memory by the square of their depth.
    options.max_errors = 0;
    return options;
}

qint64 parses = 0;

} // namespace

std::unique_ptr<HtmlDocument> HtmlDocument::parse(const QString& html)
{
    QByteArray bytes = html.toUtf8();
    if (!htmlWithinBounds(bytes))
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<HtmlDocument>(new HtmlDocument(std::move(bytes)));
}

qint64 HtmlDocument::parseCount()
{
    return parses;
}

HtmlDocument::HtmlDocument(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    const GumboOptions options = parseOptions();
    // Parses the member, not the argument, which is already moved from: the tree keeps pointers
    // into this buffer, so it must stay unchanged.
    m_output = gumbo_parse_with_options(&options, m_bytes.constData(), size_t(m_bytes.size()));
    ++parses;
}

HtmlDocument::~HtmlDocument()
{
    const GumboOptions options = parseOptions();
    // Gumbo frees through the deallocator in the options, so these must match the ones used for
    // parsing.
    gumbo_destroy_output(&options, m_output);
}

const GumboNode* HtmlDocument::head() const
{
    const QList<const GumboNode*> heads = elements(GUMBO_TAG_HEAD);
    return heads.isEmpty() ? nullptr : heads.first();
}

QList<const GumboNode*> HtmlDocument::elements(GumboTag tag) const
{
    QList<const GumboNode*> found;
    // Depth-first without recursion: generated pages may nest deeply.
    QStack<const GumboNode*> pending;
    pending.push(m_output->document);
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.pop();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT) {
            if (node->v.element.tag == tag)
                found.append(node);
            children = &node->v.element.children;
        }
        // Template nodes stop here like text, so neither they nor their contents are found.
        if (!children)
            continue;
        // Pushed last to first: of children A and B, A is popped first and its whole subtree comes
        // before B.
        for (unsigned int i = children->length; i > 0; --i)
            pending.push(static_cast<const GumboNode*>(children->data[i - 1]));
    }
    return found;
}

std::optional<QString> HtmlDocument::attribute(const GumboNode* element, const char* name)
{
    if (element->type != GUMBO_NODE_ELEMENT && element->type != GUMBO_NODE_TEMPLATE)
        return std::nullopt;
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    if (!attribute)
        return std::nullopt;
    return QString::fromUtf8(attribute->value);
}

} // namespace fenx
