#pragma once

#include <QTextCharFormat>

namespace fenx::ui {

// One text style per kind of coloured span, plus the style of the whole text.
struct SyntaxHighlighterStyle {
    QTextCharFormat baseStyle;
    QTextCharFormat numberStyle;
    QTextCharFormat commentStyle;
    QTextCharFormat reservedStyle;
    QTextCharFormat stringStyle;
    QTextCharFormat punctuationStyle;
    QTextCharFormat classStyle;
    QTextCharFormat constantStyle;

    // Light code on a dark background: the only style the agreement page uses.
    static SyntaxHighlighterStyle defaultStyle();
};

} // namespace fenx::ui
