// Feeds arbitrary text, as a model may answer, to the answer parser and the HTML steps. Nothing may
// crash or hang, and the charset fix must leave a page whose links read the same after a second fix.
#include "FuzzCheck.h"
#include "autocode/AutoCodeSteps.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // Names may come from the page's own links, uncleaned; whether they are written is the spell
    // folder's decision. Here only that cutting never fails.
    static_cast<void>(AutoCodeSteps::parseChat(answer));

    // The HTML steps take any text; the fixed page must parse again with the same links.
    const QString fixed = AutoCodeSteps::fixHtml(answer);
    fuzz::require(fixed.contains(QStringLiteral("<meta charset=\"UTF-8\">")),
                  "the fixed page has no charset");
    fuzz::require(AutoCodeSteps::parseHtmlLink(fixed) ==
                      AutoCodeSteps::parseHtmlLink(AutoCodeSteps::fixHtml(fixed)),
                  "a second fix changed the page's links");
    return 0;
}
