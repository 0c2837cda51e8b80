/*
 * Holds the geometry and text helpers that work on a single QTextLayout or string. layOutLines()
 * has to run first, since hit-testing reads the lines it placed. Points are relative to the
 * layout's origin and positions are indexes into its text, so a found position can go on to
 * wordIn(), and a span to selectionRanges() for painting.
 */
#include "ui/chat/TextBody.h"

#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>

namespace fenx::ui {

std::pair<qreal, qreal> layOutLines(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes in, so it must be set before the height
        // and natural width are read. Lines stack from y = 0: three of height 18 sit at 0, 18 and
        // 36 and return 54.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {y, widest};
}

qsizetype layoutPositionAt(const QTextLayout& layout, const QPointF& point)
{
    const int count = layout.lineCount();
    if (count == 0)
        return 0;
    // Starting with the last line covers points below the text, which match no line in the loop.
    int index = count - 1;
    for (int i = 0; i < count; ++i) {
        if (point.y() < layout.lineAt(i).rect().bottom()) {
            index = i;
            break;
        }
    }
    const QTextLine line = layout.lineAt(index);
    // Above the text the result is the very start, whatever the x; below it, x still chooses the
    // place within the last line.
    if (point.y() < line.y() && index == 0)
        return 0;
    return line.xToCursor(point.x());
}

bool layoutOnText(const QTextLayout& layout, const QPointF& point)
{
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (point.y() >= line.y() && point.y() < line.y() + line.height())
            return point.x() >= line.x() && point.x() < line.x() + line.naturalTextWidth();
    }
    return false;
}

TextSpan wordIn(const QString& text, qsizetype position)
{
    if (text.isEmpty())
        return {};
    // A position at the end of the text counts as its last character. In "hello world", position 8
    // goes back to the boundary at 6 and forward to 11, giving 6 to 11.
    const qsizetype at = std::clamp<qsizetype>(position, 0, text.size() - 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(at);
    if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) == 0)
        finder.toPreviousBoundary();
    const qsizetype start = std::max<qsizetype>(0, finder.position());
    finder.setPosition(at);
    const qsizetype end = finder.toNextBoundary();
    // The finder returns -1 when no boundary follows, and the single character is then taken.
    if (end <= start)
        return {at, at + 1};
    return {start, end};
}

QList<QTextLayout::FormatRange> selectionRanges(TextSpan span, qsizetype textLength,
                                                const SelectionLook& look)
{
    // The span may reach past this text on either side. With a length of 10, -5 to 3 becomes 0 to
    // 3, and 12 to 20 gives no range at all.
    const qsizetype from = std::max<qsizetype>(0, span.from);
    const qsizetype to = std::min(textLength, span.to);
    if (from >= to)
        return {};
    QTextLayout::FormatRange range;
    range.start = int(from);
    range.length = int(to - from);
    range.format.setBackground(look.background);
    range.format.setForeground(look.foreground);
    return {range};
}

} // namespace fenx::ui
