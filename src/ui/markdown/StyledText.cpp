/*
 * Flattens a list of formatted runs, either to its bare text or to HTML that keeps part of the
 * formatting.
 */
#include "ui/markdown/StyledText.h"

namespace fenx::ui {

QString plainText(const StyledText& text)
{
    QString out;
    for (const auto& run : text)
        out += run.text;
    return out;
}

QString toHtml(const StyledText& text)
{
    QString out;
    for (const auto& run : text) {
        QString style;
        const auto& format = run.format;
        // Only properties set on the run are written, so a default format gives bare escaped text
        // without a span.
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            style += QStringLiteral("color:%1;").arg(format.foreground().color().name());
        if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold)
            style += QStringLiteral("font-weight:bold;");
        if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic())
            style += QStringLiteral("font-style:italic;");
        if (format.hasProperty(QTextFormat::FontUnderline) && format.fontUnderline())
            style += QStringLiteral("text-decoration:underline;");
        const QString escaped = run.text.toHtmlEscaped();
        // Both arguments go in one arg call, so a "%1" inside the code text is not taken for a
        // placeholder.
        if (style.isEmpty())
            out += escaped;
        else
            out += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped);
    }
    return out;
}

} // namespace fenx::ui
