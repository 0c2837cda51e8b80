#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <utility>

class QPainter;

namespace fenx::ui {

// A range of character positions in a laid-out text, from <= to; empty when they are equal.
struct TextSpan {
    qsizetype from = 0;
    qsizetype to = 0;
    bool isEmpty() const { return from >= to; }
};

// How a selection is painted: the palette's highlight colours.
struct SelectionLook {
    QColor background;
    QColor foreground;
};

// A message's laid-out text as the list selects in it: positions are counted in the shown text, so a
// plain paragraph and a markdown answer answer hit-tests, word look-ups and copies alike.
class TextBody {
public:
    virtual ~TextBody() = default;
    virtual qreal naturalWidth() const = 0;
    virtual qreal height() const = 0;
    // The number of positions; textBetween(0, length()) is the whole shown text.
    virtual qsizetype length() const = 0;
    // The position nearest to point (relative to the text's origin); points outside snap to the edges.
    virtual qsizetype positionAt(const QPointF& point) const = 0;
    // Whether point lies on a character rather than in the space around the text.
    virtual bool onText(const QPointF& point) const = 0;
    // The shown text of the span as plain text, paragraphs separated by line breaks.
    virtual QString textBetween(TextSpan span) const = 0;
    // The word around position (or the single character there when it is no word).
    virtual TextSpan wordAt(qsizetype position) const = 0;
    // Draws what meets clip (painter coordinates), with selection highlighted.
    virtual void draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
                      const SelectionLook& look) const = 0;
};

// Lays layout out in lines at most width wide from y = 0; its height and its widest line.
std::pair<qreal, qreal> layOutLines(QTextLayout& layout, qreal width);
// The line of layout at point's height (the first or last beyond them) and its cursor position at point.
qsizetype layoutPositionAt(const QTextLayout& layout, const QPointF& point);
// Whether point lies on a line's drawn characters.
bool layoutOnText(const QTextLayout& layout, const QPointF& point);
// The word of text around position, as QTextBoundaryFinder sees words; a lone character otherwise.
TextSpan wordIn(const QString& text, qsizetype position);
// The selection of a line layout as its draw() takes it, from a span relative to the layout's text.
QList<QTextLayout::FormatRange> selectionRanges(TextSpan span, qsizetype textLength,
                                                const SelectionLook& look);

} // namespace fenx::ui
