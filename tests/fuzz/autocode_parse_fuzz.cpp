// Feeds arbitrary text, as a model may answer, to the answer parser and the HTML steps. Nothing may
// crash or hang; a page the bounds let through must parse into a tree as shallow as they promise, and
// the charset fix must give the links of the page it writes, the same again after a second fix.
#include "FuzzCheck.h"
#include "autocode/AutoCodeSteps.h"
#include "autocode/HtmlBounds.h"
#include "autocode/HtmlDocument.h"
#include "support/GumboTreeDepth.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    fuzz::silenceLog();
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // Names may come from the page's own links, uncleaned; whether they are written is the spell
    // folder's decision. Here only that cutting never fails.
    static_cast<void>(AutoCodeSteps::parseChat(answer));

    if (const auto document = HtmlDocument::parse(answer))
        fuzz::require(test::gumboTreeDepth(document->document()) <= 2 * kMaxHtmlDepth + 8,
                      "a page within the bounds nests deeper than they promise");

    const auto fixed = AutoCodeSteps::fixHtml(answer);
    if (!fixed)
        return 0;
    fuzz::require(fixed->page.contains(QStringLiteral("<meta charset=\"UTF-8\">")),
                  "the fixed page has no charset");
    // The written page may be longer than the bounds allow; then it has no links to compare.
    const auto again = AutoCodeSteps::fixHtml(fixed->page);
    if (!again)
        return 0;
    fuzz::require(fixed->links == AutoCodeSteps::parseHtmlLink(fixed->page),
                  "the links of a page differ from those of the page written from it");
    fuzz::require(again->links == fixed->links, "a second fix changed the page's links");
    return 0;
}
