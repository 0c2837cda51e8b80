// Feeds arbitrary text, as a model may answer, through the markdown functions of the detail page (fence
// fix, then blocks with raw HTML shown as text) and of the agreement page (picture rewriting, then blocks),
// each code block through the small code scanner, and the closers of the Markdown export. Nothing may crash
// or hang, and:
// - the fence fix only puts line breaks before fences;
// - text without pictures comes out of the picture rewriting as it went in;
// - the blocks never carry a picture, a form field or a script into rich text, and a fenced block gives
//   back its code whole;
// - the scanner's spans lie in order inside the text, touching spans of one kind joined;
// - after the text and its closers, a blank line and a heading line give a heading.
#include "FuzzCheck.h"
#include "util/DartSyntaxScanner.h"
#include "util/GfmParse.h"
#include "util/MarkdownBlocks.h"
#include "util/MarkdownClosers.h"
#include "util/MarkdownText.h"

#include <cstdint>

namespace {

using namespace fenx;
using fuzz::require;

void checkScan(const QString& source)
{
    const DartScanResult scan = scanDartSyntax(source);
    require(scan.formatted || scan.spans.empty(), "an unformatted scan has spans");
    qsizetype last = 0;
    for (std::size_t i = 0; i < scan.spans.size(); ++i) {
        const HighlightSpan& span = scan.spans[i];
        require(last <= span.start && span.start <= span.end && span.end <= source.size(),
                "a span lies outside the text or before the one ahead of it");
        require(i == 0 || scan.spans[i - 1].type != span.type || scan.spans[i - 1].end != span.start,
                "touching spans of one kind are not joined");
        last = span.end;
    }
}

std::vector<MarkdownBlock> checkBlocks(const QString& markdown, RawHtml rawHtml = RawHtml::leftOut)
{
    std::vector<MarkdownBlock> blocks = parseMarkdownBlocks(markdown, rawHtml);
    for (const MarkdownBlock& block : blocks) {
        if (block.kind == MarkdownBlock::Kind::html) {
            require(!block.html.contains(QLatin1String("<img"), Qt::CaseInsensitive),
                    "a picture reaches the rich text");
            require(!block.html.contains(QLatin1String("<input"), Qt::CaseInsensitive),
                    "a form field reaches the rich text");
            require(!block.html.contains(QLatin1String("<script"), Qt::CaseInsensitive),
                    "a script reaches the rich text");
        } else {
            require(!block.code.endsWith(QLatin1Char('\n')), "a code block keeps its final line break");
            checkScan(block.code);
        }
    }
    return blocks;
}

// The text as the code of a fenced block: without the characters that could close the fence or that
// the markdown reader rewrites (carriage returns, NUL).
QString fencedCode(const QString& text)
{
    QString code = text;
    code.removeIf([](QChar c) {
        return c == QLatin1Char('`') || c == QLatin1Char('~') || c == QLatin1Char('\r') || c.isNull();
    });
    return code;
}

void checkClosers(const QString& text)
{
    const QString closers = markdownClosers(text);
    const QByteArray closed = (closers.isEmpty() ? text : text + QLatin1Char('\n') + closers).toUtf8();
    const GfmDocument parsed = parseGfm(closed + "\n\n# next");
    cmark_node* last = cmark_node_last_child(parsed.root.get());
    require(last && cmark_node_get_type(last) == CMARK_NODE_HEADING, "a block stays open after its closers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString fenced = fixCodeFences(text);
    require(QString(fenced).replace(QLatin1String("\n```"), QLatin1String("```")) == text,
            "the fence fix changed more than line breaks before fences");
    checkBlocks(fenced, RawHtml::shownAsText);

    const QString rewritten = rewritePictures(text);
    if (!text.contains(QLatin1String("![")) && !text.contains(QLatin1String("<img")))
        require(rewritten == text, "the picture rewriting changed a text without pictures");
    checkBlocks(rewritten);

    checkScan(text);
    checkClosers(text);

    const QString code = fencedCode(text);
    const auto blocks = checkBlocks(QStringLiteral("```python\n") + code + QStringLiteral("\n```\n"));
    QString expected = code;
    while (expected.endsWith(QLatin1Char('\n')))
        expected.chop(1);
    require(blocks.size() == 1 && blocks[0].kind == MarkdownBlock::Kind::code && blocks[0].code == expected &&
                blocks[0].language == QLatin1String("python"),
            "a fenced block did not give back its code");
    return 0;
}
