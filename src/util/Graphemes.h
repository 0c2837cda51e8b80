#pragma once

#include <QString>

namespace fenx {

// The number of user-perceived characters (grapheme clusters) of text: an emoji with its modifiers or a
// letter with its combining marks counts once.
qsizetype graphemeCount(const QString& text);

// The first count user-perceived characters of text (all of it when shorter), never cutting one in two.
QString leadingGraphemes(const QString& text, qsizetype count);
// text, or its first count characters followed by "…" when it is longer.
QString shortenedText(const QString& text, qsizetype count);

} // namespace fenx
