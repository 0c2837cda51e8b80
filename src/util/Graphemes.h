#pragma once

#include <QString>

namespace fenx {

// The number of user-perceived characters (grapheme clusters) of text: an emoji with its modifiers or a
// letter with its combining marks counts once.
qsizetype graphemeCount(const QString& text);

} // namespace fenx
