#pragma once

#include <QString>
#include <vector>

namespace fenx {

// The kinds of coloured spans the small code scanner of the agreement page tells apart.
enum class HighlightType { number, comment, keyword, string, punctuation, klass, constant };

// One coloured span: [start, end) in UTF-16 offsets of the source text.
struct HighlightSpan {
    HighlightType type = HighlightType::punctuation;
    qsizetype start = 0;
    qsizetype end = 0;

    friend bool operator==(const HighlightSpan&, const HighlightSpan&) = default;
};

struct DartScanResult {
    // False when scanning stopped at a character no rule covers before any span was found.
    bool formatted = false;
    std::vector<HighlightSpan> spans;
};

// Scans source text into coloured spans, whatever its language, and merges adjacent spans of one kind.
// Pure text work, linear in the text except for block comments (which run to the last "*/").
DartScanResult scanDartSyntax(const QString& source);

} // namespace fenx
