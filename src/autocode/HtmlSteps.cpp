/*
 * Finds the local script and stylesheet files an HTML page refers to, and rewrites a page with a
 * charset declaration in its head. Both entry points parse the text into an HtmlDocument and
 * collect links through localLinks, so they report links by the same rule. When parsing fails, one
 * returns an empty list and the other nullopt.
 */
#include "autocode/AutoCodeSteps.h"
#include "autocode/HtmlDocument.h"
#include "autocode/HtmlSerializer.h"

namespace fenx::AutoCodeSteps {

namespace {

bool isLocalCodeFile(const QString& reference)
{
    if (reference.contains(u"http://") || reference.contains(u"https://"))
        return false;
    // The extension may stand anywhere in the reference, so "app.js?v=2" passes while "logo.png"
    // does not.
    return reference.contains(u".html") || reference.contains(u".js") || reference.contains(u".css");
}

QStringList localLinks(const HtmlDocument& document)
{
    QStringList references;
    for (const GumboNode* link : document.elements(GUMBO_TAG_LINK)) {
        if (HtmlDocument::attribute(link, "rel") != QStringLiteral("stylesheet"))
            continue;
        if (const auto href = HtmlDocument::attribute(link, "href"))
            references.append(*href);
    }
    // Stylesheet references come before script ones whatever their order in the page, and
    // duplicates stay.
    for (const GumboNode* script : document.elements(GUMBO_TAG_SCRIPT)) {
        if (const auto src = HtmlDocument::attribute(script, "src"))
            references.append(*src);
    }
    references.removeIf([](const QString& reference) { return !isLocalCodeFile(reference); });
    return references;
}

} // namespace

QStringList parseHtmlLink(const QString& html)
{
    const auto document = HtmlDocument::parse(html);
    return document ? localLinks(*document) : QStringList();
}

std::optional<FixedHtml> fixHtml(const QString& html)
{
    const auto document = HtmlDocument::parse(html);
    if (!document)
        return std::nullopt;
    // Writing the tree out does not move a link or script, so the links of the written page are
    // those of the page as given.
    const HtmlAppend charset{document->head(), QStringLiteral("<meta charset=\"UTF-8\">")};
    return FixedHtml{serializeHtml(document->document(), charset), localLinks(*document)};
}

} // namespace fenx::AutoCodeSteps
