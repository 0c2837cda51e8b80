// Feeds arbitrary text, as a model may answer, to the answer parser and the HTML steps. Nothing may
// crash or hang; every file name that comes out is cleaned of the characters the parser removes.
#include "autocode/AutoCodeSteps.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    const QString answer = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QList<Tuple2> files = AutoCodeSteps::parseChat(answer);
    for (const Tuple2& file : files) {
        for (QChar removed : QStringLiteral("<>\"|?*"))
            if (file.item1.contains(removed))
                std::abort();
    }

    // The HTML steps take any text; the fixed page must parse again with the same links.
    const QString fixed = AutoCodeSteps::fixHtml(answer);
    if (!fixed.contains(QStringLiteral("<meta charset=\"UTF-8\">")))
        std::abort();
    if (AutoCodeSteps::parseHtmlLink(fixed) != AutoCodeSteps::parseHtmlLink(AutoCodeSteps::fixHtml(fixed)))
        std::abort();
    return 0;
}
