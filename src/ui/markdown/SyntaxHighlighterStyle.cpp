/*
 * Builds the default set of text formats, each carrying nothing but a foreground colour.
 */
#include "ui/markdown/SyntaxHighlighterStyle.h"

namespace fenx::ui {
namespace {

// Takes 0xRRGGBB without an alpha byte: QColor built from a QRgb ignores alpha and is opaque.
QTextCharFormat coloured(QRgb rgb)
{
    QTextCharFormat format;
    format.setForeground(QColor(rgb));
    return format;
}

} // namespace

SyntaxHighlighterStyle SyntaxHighlighterStyle::defaultStyle()
{
    SyntaxHighlighterStyle style;
    style.baseStyle = coloured(0xD4D4D4);
    style.numberStyle = coloured(0x1565C0);
    style.commentStyle = coloured(0x7C7E78);
    style.reservedStyle = coloured(0xE47DF6);
    style.stringStyle = coloured(0x96BE76);
    style.punctuationStyle = coloured(0xD4D4D4);
    style.classStyle = coloured(0x96BE76);
    style.constantStyle = coloured(0x795548);
    return style;
}

} // namespace fenx::ui
