/*
 * Does the row arithmetic for a vertically scrolled list. The scroll bar's value is the pixel
 * offset of the viewport's top in the list, and hit testing, placing and the visible range all
 * derive from it and the row height.
 */
#include "ui/kit/FixedRowView.h"

#include <QScrollBar>

namespace fenx::ui {

// The row height must be above zero, since rowAt and rowsInView divide by it.
FixedRowView::FixedRowView(int rowHeight, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_rowHeight(rowHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events come only while a button is held, too late for hover.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(rowHeight / 2);
}

int FixedRowView::rowAt(int y) const
{
    const int index = (y + verticalScrollBar()->value()) / m_rowHeight;
    // Division rounds towards zero, so y = -5 at offset 0 would pass for row 0 without the check
    // on y.
    return y >= 0 && index >= 0 && index < rowCount() ? index : -1;
}

QRect FixedRowView::rowPlace(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    return {0, index * m_rowHeight - verticalScrollBar()->value(), viewport()->width(), m_rowHeight};
}

std::pair<int, int> FixedRowView::rowsInView() const
{
    const int top = verticalScrollBar()->value();
    // With rows of 40, offset 100 and a viewport of 200 this gives 2 to 7; without rows the last
    // is -1.
    return {top / m_rowHeight, qMin(rowCount() - 1, (top + viewport()->height()) / m_rowHeight)};
}

void FixedRowView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, rowCount() * m_rowHeight - viewport()->height()));
}

void FixedRowView::trackHover(int y)
{
    const int hovered = rowAt(y);
    if (hovered != m_hovered) {
        m_hovered = hovered;
        viewport()->update();
    }
}

void FixedRowView::clearHover()
{
    m_hovered = -1;
    viewport()->update();
}

void FixedRowView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void FixedRowView::leaveEvent(QEvent* event)
{
    clearHover();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace fenx::ui
