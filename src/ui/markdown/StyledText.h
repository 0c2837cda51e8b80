#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

namespace fenx::ui {

// A piece of text in one character format; a list of them is one coloured text.
struct StyledRun {
    QString text;
    QTextCharFormat format;
};
using StyledText = QList<StyledRun>;

// The runs as one plain text.
QString plainText(const StyledText& text);

// The runs as HTML spans (text escaped; colour, weight, slant and underline carried), for rich-text views.
QString toHtml(const StyledText& text);

} // namespace fenx::ui
