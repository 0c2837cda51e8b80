/*
 * Creates list rows lazily. Scroll bar signals lead to growNearTheEnd, which adds a batch; the new
 * rows change the scroll range, which brings the next check, until the view is filled or the
 * entries run out.
 */
#include "ui/kit/GrowingColumn.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace fenx::ui {

GrowingColumn::GrowingColumn(QScrollArea* area, QVBoxLayout* column, MakeRow makeRow, qsizetype batch)
    : QObject(area)
    , m_area(area)
    , m_column(column)
    , m_makeRow(std::move(makeRow))
    , m_batch(std::max<qsizetype>(batch, 1))
{
    m_column->addStretch(1);
    // A range change also comes when the rows so far do not fill the view.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &GrowingColumn::growNearTheEnd);
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &GrowingColumn::growNearTheEnd);
}

// Rows are hidden and detached at once but deleted later, so a handler running inside one can
// finish. A row already deleted elsewhere is null here and skipped.
void GrowingColumn::reset(qsizetype count, qsizetype atLeast)
{
    // A row may hold the button whose click asked for this.
    for (const QPointer<QWidget>& row : std::as_const(m_rows)) {
        if (!row)
            continue;
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    m_rows.clear();
    m_count = count;
    add(std::max(atLeast, m_batch));
}

void GrowingColumn::add(qsizetype count)
{
    const qsizetype end = std::min(m_count, shown() + count);
    while (shown() < end) {
        QWidget* row = m_makeRow(shown(), m_column->parentWidget());
        // The last item is the stretch from the constructor, so new rows go just before it.
        m_column->insertWidget(m_column->count() - 1, row);
        m_rows.append(row);
    }
}

void GrowingColumn::growNearTheEnd()
{
    const QScrollBar* bar = m_area->verticalScrollBar();
    // Grows one viewport height early: with a maximum of 1000 and a viewport of 400, from 600 on.
    if (shown() < m_count && bar->value() >= bar->maximum() - m_area->viewport()->height())
        add(m_batch);
}

} // namespace fenx::ui
