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
    // The finder works out the boundaries of all it is given: a window a little longer than the count is
    // enough for usual text, and grows only while characters are long (combining marks, emoji sequences).
    // A boundary inside the window is one of the whole text; its end is one only where the text ends.
    for (qsizetype window = count * 4 + 16;; window *= 2) {
        const qsizetype length = std::min(window, text.size());
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), length);
        qsizetype end = 0;
        qsizetype taken = 0;
        while (taken < count) {
            const qsizetype next = finder.toNextBoundary();
            if (next < 0 || (next == length && length < text.size()))
                break;
            end = next;
            ++taken;
        }
        if (taken == count || length == text.size())
            return text.left(end);
    }
}

QString shortenedText(const QString& text, qsizetype count)
{
    const QString start = leadingGraphemes(text, count);
    // The start is a prefix of the text, so a smaller size means something was cut off.
    return start.size() < text.size() ? start + QStringLiteral("…") : text;
}

} // namespace fenx
