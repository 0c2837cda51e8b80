/*
 * Splits a text at its line feeds, lays each piece out in a QTextLayout of its own and stacks them
 * from the top down. The constructor takes layouts over from reuse or makes them with layOut(),
 * then stack() sets the tops and the whole size. Queries first find a paragraph, by height or by
 * position, and then work in its own coordinates. Positions count through the whole text, one for
 * each line feed. Layouts can be shared between items, so colouring replaces a layout instead of
 * changing it.
 */
#include "ui/chat/ItemText.h"

#include <QHash>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace fenx::ui {

ItemText::ItemText(const QString& text, const QFont& font, qreal maxWidth, const ItemText* reuse)
    : m_font(font)
    , m_maxWidth(maxWidth)
{
    // Paragraphs are found by their text: a text put before the answer moves them all down.
    QHash<QString, const Paragraph*> earlier;
    // Width and font decide where lines break, so if either differs the table stays empty and each
    // paragraph is laid out afresh.
    if (reuse && reuse->m_maxWidth == maxWidth && reuse->m_font == font) {
        for (const Paragraph& old : reuse->m_paragraphs)
            if (!old.coloured)
                earlier.insert(old.text, &old);
    }
    qsizetype start = 0;
    // "a\n\nb" gives paragraphs starting at 0, 2 and 3. An empty text still gives one empty
    // paragraph, so the list is never empty; length() and paragraphAt() rely on that when they
    // call back().
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        Paragraph paragraph;
        paragraph.start = start;
        paragraph.text = text.mid(start, end < 0 ? -1 : end - start);
        // Only the layout and its measures are taken over. The start comes from this text, and the
        // top is set later by stack().
        if (const Paragraph* old = earlier.value(paragraph.text)) {
            paragraph.layout = old->layout;
            paragraph.height = old->height;
            paragraph.natural = old->natural;
        } else {
            layOut(paragraph);
        }
        m_paragraphs.push_back(std::move(paragraph));
        if (end < 0)
            break;
        start = end + 1;
    }
    stack();
}

void ItemText::layOut(Paragraph& paragraph) const
{
    // The formats must be read before the layout is replaced, or the colour set by colorRange()
    // would be lost. A paragraph new from the constructor has no layout yet and so no formats.
    const QList<QTextLayout::FormatRange> formats =
        paragraph.layout ? paragraph.layout->formats() : QList<QTextLayout::FormatRange>();
    paragraph.layout = std::make_shared<QTextLayout>(paragraph.text, m_font);
    paragraph.layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    paragraph.layout->setTextOption(option);
    paragraph.layout->setCacheEnabled(true);
    std::tie(paragraph.height, paragraph.natural) = layOutLines(*paragraph.layout, m_maxWidth);
}

void ItemText::stack()
{
    // Tops stay fractional and only the totals are rounded up: two paragraphs 20.4 high get tops 0
    // and 20.4, and the whole height is 41.
    qreal top = 0;
    qreal widest = 0;
    for (Paragraph& paragraph : m_paragraphs) {
        paragraph.top = top;
        top += paragraph.height;
        widest = std::max(widest, paragraph.natural);
    }
    m_height = std::ceil(top);
    m_naturalWidth = std::ceil(widest);
}

QRectF ItemText::colorRange(qsizetype start, qsizetype length, const QColor& color)
{
    for (Paragraph& paragraph : m_paragraphs) {
        // A range that crosses a line feed fits no paragraph, so nothing is coloured and the
        // result is an empty rectangle.
        if (start < paragraph.start || start + length > paragraph.start + paragraph.text.size())
            continue;
        // A shared layout may belong to another item's text: this paragraph gets its own.
        QTextLayout::FormatRange range;
        range.start = int(start - paragraph.start);
        range.length = int(length);
        range.format.setForeground(color);
        // This layout only carries the format into layOut(), which builds the final one from it.
        // It holds just the new range, so a second call on the same paragraph drops the earlier
        // colour.
        paragraph.layout = std::make_shared<QTextLayout>(paragraph.text, m_font);
        paragraph.layout->setFormats({range});
        paragraph.coloured = true;
        layOut(paragraph);
        stack();
        const QTextLine line = paragraph.layout->lineForTextPosition(range.start);
        if (!line.isValid())
            return {};
        // The rectangle lies on the line where the range starts. In right-to-left text x falls as
        // the position grows, hence the minimum and the absolute value.
        const qreal x1 = line.cursorToX(range.start);
        const qreal x2 = line.cursorToX(range.start + range.length);
        return QRectF(QPointF(std::min(x1, x2), paragraph.top + line.y()),
                      QSizeF(std::abs(x2 - x1), line.height()));
    }
    return {};
}

QString ItemText::text() const
{
    QString whole;
    for (const Paragraph& paragraph : m_paragraphs) {
        // The test on start covers a text that begins with a line feed: after the empty first
        // paragraph whole is still empty, yet the break belongs in it.
        if (!whole.isEmpty() || paragraph.start > 0)
            whole += u'\n';
        whole += paragraph.text;
    }
    return whole;
}

int ItemText::lineCount() const
{
    int lines = 0;
    for (const Paragraph& paragraph : m_paragraphs)
        lines += paragraph.layout->lineCount();
    return lines;
}

void ItemText::draw(QPainter* painter, const QPointF& origin, const QRectF& clip) const
{
    draw(painter, origin, clip, {}, {});
}

void ItemText::draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
                    const SelectionLook& look) const
{
    for (const Paragraph& paragraph : m_paragraphs) {
        const qreal top = origin.y() + paragraph.top;
        // Tops ascend, so nothing further down can meet clip either.
        if (top > clip.bottom())
            break;
        if (top + paragraph.height < clip.top())
            continue;
        // The shifted span may be negative or run past the paragraph: 5 to 9 becomes -2 to 2 in a
        // paragraph starting at 7.
        const TextSpan own{selection.from - paragraph.start, selection.to - paragraph.start};
        paragraph.layout->draw(painter, QPointF(origin.x(), top),
                               selectionRanges(own, paragraph.text.size(), look));
    }
}

qsizetype ItemText::length() const
{
    const Paragraph& last = m_paragraphs.back();
    return last.start + last.text.size();
}

const ItemText::Paragraph& ItemText::paragraphAt(qreal y) const
{
    // Paragraphs touch without gaps, and a y exactly on a border belongs to the lower one.
    for (const Paragraph& paragraph : m_paragraphs)
        if (y < paragraph.top + paragraph.height)
            return paragraph;
    return m_paragraphs.back();
}

const ItemText::Paragraph& ItemText::paragraphHolding(qsizetype position) const
{
    // The paragraph before the first one that starts after position holds it. With starts 0, 2 and
    // 3, position 1, the line feed after the first, still belongs to the first.
    const auto after = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position,
                                        [](qsizetype at, const Paragraph& p) { return at < p.start; });
    return after == m_paragraphs.begin() ? m_paragraphs.front() : *(after - 1);
}

qsizetype ItemText::positionAt(const QPointF& point) const
{
    const Paragraph& paragraph = paragraphAt(point.y());
    return paragraph.start + layoutPositionAt(*paragraph.layout, point - QPointF(0, paragraph.top));
}

bool ItemText::onText(const QPointF& point) const
{
    const Paragraph& paragraph = paragraphAt(point.y());
    return layoutOnText(*paragraph.layout, point - QPointF(0, paragraph.top));
}

QString ItemText::textBetween(TextSpan span) const
{
    // Paragraphs are separated by one position each, as the line breaks of the text were.
    return text().mid(span.from, span.to - span.from);
}

TextSpan ItemText::wordAt(qsizetype position) const
{
    const Paragraph& paragraph = paragraphHolding(position);
    const TextSpan word = wordIn(paragraph.text, position - paragraph.start);
    return {paragraph.start + word.from, paragraph.start + word.to};
}

} // namespace fenx::ui
