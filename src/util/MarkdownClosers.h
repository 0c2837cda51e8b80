#pragma once

#include <QString>

namespace fenx {

// What ends the blocks a markdown text leaves open at its end, as cmark-gfm reads it (with the chat's
// extensions): lines to add after it, each on its own line, so that a blank line and whatever follows
// start afresh. Empty when nothing is left open.
//
// Most blocks end at a blank line. Two kinds do not: a fenced code block (```, ~~~) ends only at a
// closing fence of its character and at least its length, and an HTML block of the first five kinds only
// at its end mark: "</script>" (likewise for pre, style, textarea), "-->" for a comment, "?>" for a
// processing instruction, ">" for a declaration, "]]>" for CDATA. Inside a list item or a quote they end
// with it, at the next line that does not continue it.
QString markdownClosers(const QString& markdown);

} // namespace fenx
