#pragma once

#include <QByteArrayView>

namespace fenx {

// Bounds on a page that gumbo is given. Its tree construction walks the stack of open elements for
// almost every tag, reopens formatting elements that were closed implicitly, and frees the tree
// recursively; so time, memory and stack grow with the nesting, not only with the size.
inline constexpr qsizetype kMaxHtmlBytes = 512 * 1024;
// Generated pages nest a few dozen levels. The parser's time grows with the depth times the tags, so the
// bound also keeps the worst page of kMaxHtmlBytes within a small factor of a flat page of that size.
inline constexpr int kMaxHtmlDepth = 128;
// More than a page of kMaxHtmlBytes can hold with one element per tag: only reopened formatting
// elements get there.
inline constexpr qsizetype kMaxHtmlElements = 256 * 1024;
// All pages of one answer together: each page within the bounds still costs the parser up to about a
// second, and an answer may hold many.
inline constexpr qsizetype kMaxAnswerHtmlBytes = 2 * kMaxHtmlBytes;

// Whether a page (UTF-8) is within kMaxHtmlBytes and, by one pass over it that follows the parser's
// stack of open elements and its reopened formatting elements closely enough to overestimate them,
// nests at most kMaxHtmlDepth deep and makes at most kMaxHtmlElements elements. Elements the parser
// adds on its own (html, body, a table's tbody and tr) are not counted, so the tree may nest up to about
// twice the bound.
bool htmlWithinBounds(QByteArrayView page);

} // namespace fenx
