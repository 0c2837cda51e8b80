/*
 * Cuts source text into styled runs by walking the spans the scanner found and filling the gaps
 * between them with the base style. Joined together, the runs give back the source, provided the
 * spans come in ascending order without overlap.
 */
#include "ui/markdown/DartSyntaxHighlighter.h"

#include "util/DartSyntaxScanner.h"

namespace fenx::ui {

DartSyntaxHighlighter::DartSyntaxHighlighter(SyntaxHighlighterStyle style)
    : style_(std::move(style))
{}

StyledText DartSyntaxHighlighter::format(const QString& source) const
{
    const DartScanResult scan = scanDartSyntax(source);
    if (!scan.formatted)
        return {{source, style_.baseStyle}};

    StyledText runs;
    qsizetype last = 0;
    const auto append = [&runs](QString text, const QTextCharFormat& format) {
        if (!text.isEmpty())
            runs.append({std::move(text), format});
    };
    // The end of a span is exclusive. With ten characters and one span from 2 to 5, the runs are
    // 0-2 in base style, 2-5 in the span's style and 5-10 in base style.
    for (const auto& span : scan.spans) {
        if (span.start > last)
            append(source.mid(last, span.start - last), style_.baseStyle);
        append(source.mid(span.start, span.end - span.start), styleOf(span.type));
        last = std::max(last, span.end);
    }
    if (last < source.size())
        append(source.mid(last), style_.baseStyle);
    return runs;
}

const QTextCharFormat& DartSyntaxHighlighter::styleOf(HighlightType type) const
{
    switch (type) {
    case HighlightType::number:
        return style_.numberStyle;
    case HighlightType::comment:
        return style_.commentStyle;
    case HighlightType::keyword:
        return style_.reservedStyle;
    case HighlightType::string:
        return style_.stringStyle;
    case HighlightType::klass:
        return style_.classStyle;
    case HighlightType::constant:
        return style_.constantStyle;
    // Leaves the switch for the shared return below, which also gives a value outside the listed
    // kinds a style.
    case HighlightType::punctuation:
        break;
    }
    return style_.punctuationStyle;
}

} // namespace fenx::ui
