/*
 * Restores angle brackets in a copy of the text before scanning, so they are scanned as code;
 * other entities stay as written.
 */
#include "ui/markdown/Highlighter.h"

#include "ui/markdown/DartSyntaxHighlighter.h"

namespace fenx::ui {

StyledText Highlighter::format(const QString& source)
{
    QString text = source;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"));
    return DartSyntaxHighlighter().format(text);
}

} // namespace fenx::ui
