/*
 * Paints search hits as rows of fixed height and reports the one clicked. setResults replaces the
 * list that painting, hovering and clicking all index into. FixedRowView supplies the geometry,
 * the scrolling and the hovered row, and learns the number of rows through rowCount. Each paint
 * draws just the rows in view and lays out their snippets afresh.
 */
#include "ui/history/SearchResultView.h"

#include "ui/kit/Hairline.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace fenx::ui {

namespace {
constexpr int kPadding = 16;
const QColor kMark(0xFF, 0xE5, 0x8F);
} // namespace

SearchResultView::SearchResultView(QWidget* parent)
    : FixedRowView(kRowHeight, parent)
{
    theme::repaintOnChange(viewport());
    viewport()->setCursor(Qt::PointingHandCursor);
}

void SearchResultView::setResults(const QList<SearchHit>& hits)
{
    // The list is replaced first, because rowCount reads it when the scroll range is worked out.
    // Going back to the top makes a new search start at its first hit.
    m_hits = hits;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    clearHover();
}

QString SearchResultView::headingText(const SearchHit& hit)
{
    const QString title = shownText(hit.sessionTitle).simplified();
    // A hit without a message id was found in the session's title, and the prefix tells it from a
    // hit in a message.
    return hit.messageId ? title : QStringLiteral("会话标题：") + title;
}

QRect SearchResultView::rowRect(int index) const
{
    return rowPlace(index);
}

void SearchResultView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const theme::Tokens& t = theme::tokens();
    painter.fillRect(viewport()->rect(), t.surface);
    if (m_hits.isEmpty())
        return;
    QFont title = font();
    title.setPixelSize(14);
    title.setBold(true);
    QFont body = font();
    body.setPixelSize(13);
    // One device pixel: at a ratio of 2 it is 0.5, so in a row from 0 to 64 the line fills 63.5 to
    // 64. The 1 is added below because QRect::bottom() is the last pixel inside the row.
    const qreal hairline = 1.0 / devicePixelRatioF();
    const auto [first, last] = rowsInView();
    for (int index = first; index <= last; ++index) {
        const SearchHit& hit = m_hits.at(index);
        const QRect row = rowRect(index);
        if (index == hoveredRow())
            painter.fillRect(row, t.surfaceHover);
        painter.fillRect(
            QRectF(row.left() + kPadding, row.bottom() + 1 - hairline, row.width() - kPadding, hairline),
            Hairline::color());
        const int width = row.width() - 2 * kPadding;

        painter.setFont(title);
        painter.setPen(t.text);
        painter.drawText(QRect(row.left() + kPadding, row.top() + 10, width, 20),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(headingText(hit), Qt::ElideRight, width));

        // The snippet on one line, its matches on a marker colour.
        QTextLayout line(hit.snippet.text, body);
        QList<QTextLayout::FormatRange> marks;
        for (const TextSpan& span : hit.snippet.matches) {
            QTextCharFormat format;
            format.setBackground(kMark);
            // The marker stays light: the text on it keeps the light text colour.
            format.setForeground(theme::light().text);
            marks.append({span.start, span.length, format});
        }
        line.setFormats(marks);
        QTextOption option;
        // Without wrapping, the single line created below holds the whole snippet, and the part
        // beyond the row's width is cut by the clip.
        option.setWrapMode(QTextOption::NoWrap);
        line.setTextOption(option);
        line.beginLayout();
        QTextLine text = line.createLine();
        if (text.isValid())
            text.setLineWidth(width);
        line.endLayout();
        painter.setPen(t.textSecondary);
        // The clip is undone by restore after each row, or it would hide the rows painted next.
        painter.save();
        painter.setClipRect(QRect(row.left() + kPadding, row.top() + 34, width, 22));
        line.draw(&painter, QPointF(row.left() + kPadding, row.top() + 36));
        painter.restore();
    }
}

void SearchResultView::mouseReleaseEvent(QMouseEvent* event)
{
    // Below the last row there is no hit, and rowAt then gives a negative index.
    const int index = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && index >= 0)
        emit opened(m_hits.at(index));
}

void SearchResultView::mouseMoveEvent(QMouseEvent* event)
{
    trackHover(event->position().toPoint().y());
}

} // namespace fenx::ui
