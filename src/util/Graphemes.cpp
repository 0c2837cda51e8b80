/*
 * Counts and cuts text at grapheme cluster boundaries, so a cut never splits a surrogate pair or a
 * combining sequence.
 */
#include "util/Graphemes.h"

#include <QTextBoundaryFinder>

namespace fenx {

qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Past the last boundary the finder returns -1, which ends the loop; empty text therefore
    // counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString leadingGraphemes(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    if (text.size() <= count)
        return text; // a character takes at least one code unit
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QString shortenedText(const QString& text, qsizetype count)
{
    const QString start = leadingGraphemes(text, count);
    // The start is a prefix of the text, so a smaller size means something was cut off.
    return start.size() < text.size() ? start + QStringLiteral("…") : text;
}

} // namespace fenx
