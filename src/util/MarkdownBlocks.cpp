#include "util/MarkdownBlocks.h"

#include "util/GfmParse.h"

#include <cmark-gfm-core-extensions.h>

#include <QList>
#include <QRegularExpression>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace fenx {
namespace {

// Text blocks are grouped into one rich text up to about this size, so no single view gets huge.
constexpr qsizetype kMaxHtmlGroup = 16 * 1024;

// Adapts cmark's HTML to what Qt's rich text shows: struck text, ticked boxes as characters, table
// borders, and no pictures (their alternative text instead, so no file or address is ever loaded).
QString adaptHtml(QString html)
{
    static const QRegularExpression checked(
        QStringLiteral(R"(<input type="checkbox" checked="" disabled="" ?/>)"));
    static const QRegularExpression unchecked(QStringLiteral(R"(<input type="checkbox" disabled="" ?/>)"));
    static const QRegularExpression image(QStringLiteral(R"re(<img src="[^"]*" alt="([^"]*)"[^>]*>)re"));
    html.replace(checked, QStringLiteral("☑"));
    html.replace(unchecked, QStringLiteral("☐"));
    html.replace(image, QStringLiteral("\\1"));
    html.replace(QLatin1String("<del>"), QLatin1String("<s>"))
        .replace(QLatin1String("</del>"), QLatin1String("</s>"));
    html.replace(QLatin1String("<table>"),
                 QLatin1String("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"));
    return html;
}

QString renderHtml(cmark_node* node, cmark_llist* extensions)
{
    char* html = cmark_render_html(node, CMARK_OPT_DEFAULT, extensions);
    QString text = QString::fromUtf8(html);
    std::free(html);
    return text;
}

// Characters the address look-ahead runs through.
bool isAddressCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '.' || c == '-' || c == '_';
}

// Characters looked at by the address look-aheads of one text, at most; a few milliseconds' work.
constexpr qint64 kAutolinkBudget = 4'000'000;

cmark_node* textNode(const char* literal)
{
    cmark_node* text = cmark_node_new(CMARK_NODE_TEXT);
    cmark_node_set_literal(text, literal);
    return text;
}

// An HTML block as a paragraph of its lines, escaped.
QString escapedHtmlBlock(cmark_node* node)
{
    QString literal = QString::fromUtf8(cmark_node_get_literal(node));
    while (literal.endsWith(QLatin1Char('\n')))
        literal.chop(1);
    return QStringLiteral("<p>") +
           literal.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br />\n")) +
           QStringLiteral("</p>\n");
}

// Replaces raw HTML inside other blocks by the same characters as text: an inline tag by a text node, an
// HTML block by a paragraph of its lines. Top-level HTML blocks stay, to be rendered by escapedHtmlBlock
// with their place in the source.
void htmlToText(cmark_node* document)
{
    std::vector<cmark_node*> html;
    cmark_iter* iter = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        const auto type = cmark_node_get_type(node);
        if (event == CMARK_EVENT_ENTER &&
            (type == CMARK_NODE_HTML_INLINE ||
             (type == CMARK_NODE_HTML_BLOCK && cmark_node_parent(node) != document)))
            html.push_back(node);
    }
    cmark_iter_free(iter);
    for (cmark_node* node : html) {
        cmark_node* replacement = nullptr;
        if (cmark_node_get_type(node) == CMARK_NODE_HTML_INLINE) {
            replacement = textNode(cmark_node_get_literal(node));
        } else {
            replacement = cmark_node_new(CMARK_NODE_PARAGRAPH);
            QByteArray literal(cmark_node_get_literal(node));
            while (literal.endsWith('\n'))
                literal.chop(1);
            const QList<QByteArray> lines = literal.split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    cmark_node_append_child(replacement, cmark_node_new(CMARK_NODE_LINEBREAK));
                cmark_node_append_child(replacement, textNode(lines[i].constData()));
            }
        }
        cmark_node_replace(node, replacement);
        cmark_node_free(node);
    }
}

} // namespace

bool autolinksAffordable(QByteArrayView utf8)
{
    qint64 cost = 0;
    qsizetype runStart = 0;
    qint64 starts = 0; // of look-aheads in the current run
    for (qsizetype i = 0; i <= utf8.size(); ++i) {
        const char c = i < utf8.size() ? utf8[i] : ' ';
        if (isAddressCharacter(c)) {
            if (c == '@' || (c == 'w' && utf8.sliced(i).startsWith("www.")))
                ++starts;
            continue;
        }
        cost += starts * (i - runStart);
        if (cost > kAutolinkBudget)
            return false;
        runStart = i + 1;
        starts = 0;
    }
    return true;
}

GfmDocument parseGfm(const QByteArray& utf8)
{
    cmark_gfm_core_extensions_ensure_registered();
    GfmDocument parsed;
    parsed.parser.reset(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (std::string_view(name) == "autolink" && !autolinksAffordable(utf8))
            continue;
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parsed.parser.get(), extension);
    }
    cmark_parser_feed(parsed.parser.get(), utf8.constData(), size_t(utf8.size()));
    parsed.root.reset(cmark_parser_finish(parsed.parser.get()));
    return parsed;
}

std::vector<MarkdownBlock> parseMarkdownBlocks(const QString& markdown, RawHtml rawHtml)
{
    const GfmDocument parsed = parseGfm(markdown.toUtf8());
    cmark_node* document = parsed.root.get();
    if (rawHtml == RawHtml::shownAsText)
        htmlToText(document);
    cmark_llist* extensions = cmark_parser_get_syntax_extensions(parsed.parser.get());

    std::vector<MarkdownBlock> blocks;
    QString pending;
    int pendingStart = 0;
    int pendingEnd = 0;
    const auto flush = [&] {
        if (!pending.isEmpty())
            blocks.push_back({MarkdownBlock::Kind::html,
                              adaptHtml(std::exchange(pending, QString())),
                              {},
                              {},
                              pendingStart,
                              pendingEnd});
    };
    for (cmark_node* node = cmark_node_first_child(document); node; node = cmark_node_next(node)) {
        const auto type = cmark_node_get_type(node);
        if (type != CMARK_NODE_CODE_BLOCK) {
            const QString html = rawHtml == RawHtml::shownAsText && type == CMARK_NODE_HTML_BLOCK
                                     ? escapedHtmlBlock(node)
                                     : renderHtml(node, extensions);
            if (html.size() > kMaxHtmlGroup)
                flush(); // a large block stands alone
            if (pending.isEmpty())
                pendingStart = cmark_node_get_start_line(node);
            pendingEnd = cmark_node_get_end_line(node);
            pending += html;
            if (pending.size() > kMaxHtmlGroup)
                flush();
            continue;
        }
        flush();
        QString code = QString::fromUtf8(cmark_node_get_literal(node));
        while (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        const QString info = QString::fromUtf8(cmark_node_get_fence_info(node)).trimmed();
        blocks.push_back({MarkdownBlock::Kind::code,
                          {},
                          code,
                          info.section(QLatin1Char(' '), 0, 0),
                          cmark_node_get_start_line(node),
                          cmark_node_get_end_line(node)});
    }
    flush();
    return blocks;
}

} // namespace fenx
