/*
 * Cuts a piece out of a text around the first match and records where the matches lie in it.
 * Matching runs on an ASCII-folded copy while the shown characters come from the original, which
 * works because folding replaces characters one for one and so keeps every position.
 */
#include "storage/SearchSnippet.h"

#include <algorithm>

namespace fenx {

namespace {

// Characters shown before the first match, so it is read in its context.
constexpr int kLead = 24;
const QChar kEllipsis(0x2026);

// Moves a cut off the middle of a surrogate pair.
int cutAt(const QString& text, int position)
{
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate())
        return position - 1;
    return position;
}

} // namespace

QString foldAscii(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return folded;
}

SearchSnippet makeSnippet(const QString& text, const QString& foldedQuery)
{
    const QString folded = foldAscii(text);
    const int first = foldedQuery.isEmpty() ? -1 : int(folded.indexOf(foldedQuery));
    // A first match at 100 in a long text gives start 76 and end 172; with the leading mark, its
    // span starts at 100 - 76 + 1 = 25.
    const int start = first < 0 ? 0 : cutAt(text, std::max(0, first - kLead));
    const int end = cutAt(text, std::min(int(text.size()), start + kSnippetLength));

    SearchSnippet snippet;
    const int offset = start > 0 ? 1 : 0;
    if (start > 0)
        snippet.text += kEllipsis;
    QString piece = text.mid(start, end - start);
    for (QChar& c : piece) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    snippet.text += piece;
    if (end < text.size())
        snippet.text += kEllipsis;

    // Stepping by the whole query keeps the spans from overlapping. An empty query leaves first at
    // -1, so the loop never runs with a step of zero.
    for (int at = first; at >= 0 && at < end;
         at = int(folded.indexOf(foldedQuery, at + foldedQuery.size()))) {
        const int length = std::min(int(foldedQuery.size()), end - at);
        snippet.matches.append(TextSpan{at - start + offset, length});
    }
    return snippet;
}

} // namespace fenx
