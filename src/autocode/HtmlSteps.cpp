#include "autocode/AutoCodeSteps.h"
#include "autocode/HtmlDocument.h"
#include "autocode/HtmlSerializer.h"

namespace fenx::AutoCodeSteps {

namespace {

bool isLocalCodeFile(const QString& reference)
{
    if (reference.contains(u"http://") || reference.contains(u"https://"))
        return false;
    return reference.contains(u".html") || reference.contains(u".js") || reference.contains(u".css");
}

} // namespace

QStringList parseHtmlLink(const QString& html)
{
    const HtmlDocument document(html);
    QStringList references;
    for (const GumboNode* link : document.elements(GUMBO_TAG_LINK)) {
        if (HtmlDocument::attribute(link, "rel") != QStringLiteral("stylesheet"))
            continue;
        if (const auto href = HtmlDocument::attribute(link, "href"))
            references.append(*href);
    }
    for (const GumboNode* script : document.elements(GUMBO_TAG_SCRIPT)) {
        if (const auto src = HtmlDocument::attribute(script, "src"))
            references.append(*src);
    }
    references.removeIf([](const QString& reference) { return !isLocalCodeFile(reference); });
    return references;
}

QString fixHtml(const QString& html)
{
    const HtmlDocument document(html);
    const HtmlAppend charset{document.head(), QStringLiteral("<meta charset=\"UTF-8\">")};
    return serializeHtml(document.document(), charset);
}

} // namespace fenx::AutoCodeSteps
