#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace fenx::ui {

// Labels of text from outside (a peer, the remote record, a file, the person). Such a text is shown as
// written, never read as markup: a label left to guess the format would show "<img src=…>" as a local
// file and lay out nested tables for minutes. And it is cut to what a label can show, so a text of
// megabytes costs what one of a line does.

// The most user-perceived characters a label, a row or a title shows of one text: more than the widest
// window holds on a few lines.
inline constexpr qsizetype kMostShownCharacters = 1000;

// text cut to kMostShownCharacters, "…" marking the cut.
QString shownText(const QString& text);
// A label showing text as plain text, cut to what can be seen.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// Makes label show text as plain text, cut to what can be seen.
void setPlainText(QLabel* label, const QString& text);

} // namespace fenx::ui
