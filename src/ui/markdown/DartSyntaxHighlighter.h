#pragma once

#include "ui/markdown/StyledText.h"
#include "ui/markdown/SyntaxHighlighterStyle.h"
#include "util/DartSyntaxScanner.h"

namespace fenx::ui {

// Colours any source text with the small scanner of DartSyntaxScanner.h.
class DartSyntaxHighlighter {
public:
    explicit DartSyntaxHighlighter(SyntaxHighlighterStyle style = SyntaxHighlighterStyle::defaultStyle());

    // The text cut into runs: the gaps between coloured spans in the base style, each span in the style
    // of its kind. A text the scanner could not format comes back whole in the base style.
    StyledText format(const QString& source) const;

private:
    const QTextCharFormat& styleOf(HighlightType type) const;

    SyntaxHighlighterStyle style_;
};

} // namespace fenx::ui
