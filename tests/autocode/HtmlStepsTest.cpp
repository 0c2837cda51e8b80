/*
 * Checks the two HTML steps that work on generated pages: collecting the local files a page refers
 * to, and writing a page back in normal form with a charset entry added. Most cases are tables of
 * input and exact output. Further tests cover the nesting bound, the serializer on a hand-built
 * tree that bypasses the parser, and a full sample answer that goes through both steps.
 */
#include "AutoCodeTestSupport.h"
#include "autocode/AutoCodeSteps.h"
#include "autocode/HtmlBounds.h"
#include "autocode/HtmlSerializer.h"

#include <gtest/gtest.h>
#include <vector>

namespace fenx {
namespace {

using AutoCodeSteps::parseHtmlLink;

// The page fixHtml writes, or a text no page is when it refused the page.
QString fixHtml(const QString& html)
{
    const std::optional<AutoCodeSteps::FixedHtml> fixed = AutoCodeSteps::fixHtml(html);
    return fixed ? fixed->page : QStringLiteral("<refused>");
}

// The order of links matters, because the whole list is compared.
struct LinkCase {
    const char* what;
    QString html;
    QStringList links;
};

TEST(ParseHtmlLink, CollectsLocalStylesheetsThenScripts)
{
    // Stylesheets from the whole page come first, then scripts, each group in page order: app.js
    // stands first in the first page yet is listed after b.css. The expected lists also show that
    // the file check is loose: data.json counts although it does not end in .js, and a stylesheet
    // link may name an html file, while module and font.woff are dropped.
    const LinkCase cases[] = {
        {"stylesheets come before scripts",
         QStringLiteral(
             "<script src=\"app.js\"></script><link rel=\"stylesheet\" href=\"a.css\">"
             "<body><link rel=\"stylesheet\" href=\"b.css\"><script src=\"lib/util.js\"></script>"),
         {"a.css", "b.css", "app.js", "lib/util.js"}},
        {"remote files are left out",
         QStringLiteral("<link rel=\"stylesheet\" href=\"https://cdn.example/x.css\">"
                        "<script src=\"http://cdn.example/y.js\"></script><script src=\"z.js\"></script>"),
         {"z.js"}},
        {"only html, js and css files count",
         QStringLiteral(
             "<script src=\"module\"></script><script src=\"data.json\"></script>"
             "<link rel=\"stylesheet\" href=\"frame.html\"><link rel=\"stylesheet\" href=\"font.woff\">"),
         {"frame.html", "data.json"}},
        {"other links and inline scripts are not references",
         QStringLiteral("<link rel=\"icon\" href=\"icon.css\"><link rel=\"stylesheet\">"
                        "<script>load(\"x.js\")</script><link href=\"no-rel.css\">"),
         {}},
        {"attribute values are read decoded",
         QStringLiteral("<script src=\"a&amp;b.js\"></script>"),
         {"a&b.js"}},
        {"text that is no page", QStringLiteral("not html at all"), {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseHtmlLink(c.html), c.links);
    }
}

// The fixed text is the complete expected page, so a change in spacing, attribute quoting or entry
// order fails the case.
struct FixCase {
    const char* what;
    QString html;
    QString fixed;
};

TEST(FixHtml, AddsTheCharsetAndWritesThePageBack)
{
    // Several results come from HTML parsing rules. The line break between the end tags of body
    // and html moves into the body, so x is followed by one. The parser drops the first line break
    // inside pre, so the tree holds one of the two and the writer must put one back. Textarea
    // content is text and gets escaped, whereas script and style content must stay raw, because
    // entities are not decoded there.
    const FixCase cases[] = {
        {"a fragment gets the document around it", QStringLiteral("<p>hi</p>"),
         QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><p>hi</p></body></html>")},
        {"doctype, head entries and the charset last",
         QStringLiteral("<!doctype html>\n<html "
                        "lang=\"en\">\n<head>\n<title>T</title>\n</head>\n<body>x</body>\n</html>"),
         QStringLiteral(
             "<!DOCTYPE html><html lang=\"en\"><head>\n<title>T</title>\n<meta charset=\"UTF-8\"></head>\n"
             "<body>x\n</body></html>")},
        {"an existing charset stays and one more is added",
         QStringLiteral("<head><meta charset=\"utf-8\"></head>"),
         QStringLiteral(
             "<html><head><meta charset=\"utf-8\"><meta charset=\"UTF-8\"></head><body></body></html>")},
        {"void elements have no end tag, empty attributes an empty value",
         QStringLiteral("<body><img src=\"a.png\"><br/><input disabled><hr></body>"),
         QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><img src=\"a.png\"><br><input "
                        "disabled=\"\"><hr></body></html>")},
        {"attribute values are escaped", QStringLiteral("<div title='say \"hi\" &amp; <bye>\u00a0'></div>"),
         QStringLiteral(
             "<html><head><meta charset=\"UTF-8\"></head><body><div title=\"say &quot;hi&quot; &amp; "
             "&lt;bye&gt;&nbsp;\"></div></body></html>")},
        {"text is escaped", QStringLiteral("<p>a &lt; b &amp;&amp; c &gt; d&nbsp;e</p>"),
         QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><p>a &lt; b &amp;&amp; c &gt; "
                        "d&nbsp;e</p></body></html>")},
        {"script and style text is kept as written",
         QStringLiteral("<style>a > b { content: \"&\"; }</style><script>if (a < b && c) {}</script>"),
         QStringLiteral(
             "<html><head><style>a > b { content: \"&\"; }</style><script>if (a < b && c) {}</script>"
             "<meta charset=\"UTF-8\"></head><body></body></html>")},
        {"comments and custom elements",
         QStringLiteral("<!-- top --><body><!-- in --><py-script>print(1 &lt; 2)</py-script></body>"),
         QStringLiteral(
             "<!-- top --><html><head><meta charset=\"UTF-8\"></head><body><!-- in --><py-script>print(1 "
             "&lt; 2)</py-script></body></html>")},
        {"a leading line break of pre survives",
         QStringLiteral("<pre>\n\ncode</pre><textarea><b></textarea>"),
         QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><pre>\n\ncode</pre>"
                        "<textarea>&lt;b&gt;</textarea></body></html>")},
        {"svg keeps its mixed-case names",
         QStringLiteral("<svg viewBox=\"0 0 8 8\"><linearGradient xlink:href=\"#g\"></linearGradient></svg>"),
         QStringLiteral(
             "<html><head><meta charset=\"UTF-8\"></head><body><svg viewBox=\"0 0 8 8\"><linearGradient "
             "xlink:href=\"#g\"></linearGradient></svg></body></html>")},
        {"tables get their implied sections", QStringLiteral("<table><tr><td>1</td></tr></table>"),
         QStringLiteral(
             "<html><head><meta charset=\"UTF-8\"></head><body><table><tbody><tr><td>1</td></tr></tbody>"
             "</table></body></html>")},
        {"empty text", QString(),
         QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body></body></html>")},
    };
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fixHtml(c.html), c.fixed);
    }
}

TEST(FixHtml, KeepsNonLatinTextAndNestingWithinTheBound)
{
    EXPECT_EQ(
        fixHtml(QStringLiteral("<title>计算器 🧮</title>")),
        QStringLiteral(
            "<html><head><title>计算器 🧮</title><meta charset=\"UTF-8\"></head><body></body></html>"));

    // Stays a little below the bound to leave room for the elements the parser puts around the
    // spans.
    const int depth = kMaxHtmlDepth - 6;
    const QString nested = QStringLiteral("<span>").repeated(depth) + QStringLiteral("x");
    const QString fixed = fixHtml(nested);
    // The input never closes its spans, so the end tags counted next come from the writer.
    EXPECT_EQ(fixed.count(QStringLiteral("<span>")), depth);
    EXPECT_EQ(fixed.count(QStringLiteral("</span>")), depth);

    // Deeper pages never reach the parser: no page and no links.
    const QString deep =
        QStringLiteral("<span>").repeated(100000) + QStringLiteral("<script src=\"a.js\"></script>");
    // The script at the very end would be found if the page were parsed, so an empty list shows
    // that it was not. fixHtml reports the refusal as an empty optional, whereas parseHtmlLink
    // gives the same empty list as for a page without references.
    EXPECT_FALSE(AutoCodeSteps::fixHtml(deep).has_value());
    EXPECT_TRUE(parseHtmlLink(deep).isEmpty());
}

TEST(SerializeHtml, WritesATreeDeeperThanTheStackCouldFollow)
{
    // A chain of divisions built by hand: the parser would not make one this deep.
    const int depth = 100000;
    // Both vectors get their full size here and must not grow later, because the nodes keep
    // pointers into them. The vectors own the memory, so nothing is handed to gumbo to free.
    std::vector<GumboNode> nodes(size_t(depth), GumboNode{});
    std::vector<void*> childLinks(size_t(depth), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        GumboNode& node = nodes[i];
        node.type = GUMBO_NODE_ELEMENT;
        node.parent = i > 0 ? &nodes[i - 1] : nullptr;
        node.v.element.tag = GUMBO_TAG_DIV;
        node.v.element.tag_namespace = GUMBO_NAMESPACE_HTML;
        // The last node keeps its zeroed child vector and so ends the chain as a leaf.
        if (i + 1 < nodes.size()) {
            childLinks[i] = &nodes[i + 1];
            // The slot in childLinks serves as a child array of length 1 and capacity 1, so it has
            // to outlive the call to serializeHtml.
            node.v.element.children = GumboVector{&childLinks[i], 1, 1};
        }
    }
    // With one child per node, all start tags come before all end tags. A writer that recursed
    // would need 100000 nested calls here.
    EXPECT_EQ(serializeHtml(&nodes[0]),
              QStringLiteral("<div>").repeated(depth) + QStringLiteral("</div>").repeated(depth));
}

TEST(FixHtml, WritesAPageThatParsesToTheSameLinks)
{
    const QString page = test::autoCodeAnswer(QStringLiteral("calculator.md"));
    // The first section call keeps what follows the opening html fence, and the second cuts that
    // at the next fence, which leaves the first html block of the answer.
    const QString html = page.section(QStringLiteral("```html\n"), 1).section(QStringLiteral("```"), 0, 0);
    const QString fixed = fixHtml(html);
    EXPECT_EQ(parseHtmlLink(fixed), (QStringList{QStringLiteral("style.css"), QStringLiteral("script.js")}));
    // Writing the written page again only adds one more charset entry.
    QString twice = fixHtml(fixed);
    // The charset entry is added at the end of the head, so the second pass puts the new one
    // directly after the first. Folding the pair into one makes the two texts comparable.
    twice.replace(QStringLiteral("<meta charset=\"UTF-8\"><meta charset=\"UTF-8\">"),
                  QStringLiteral("<meta charset=\"UTF-8\">"));
    EXPECT_EQ(twice, fixed);
}

} // namespace
} // namespace fenx
