/*
 * Wraps a CheckIndicator, which holds the only copy of the value, and turns mouse releases into
 * toggles.
 */
#include "ui/signin/CheckCircle.h"

#include "ui/kit/CheckIndicator.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace fenx::ui {

CheckCircle::CheckCircle(bool value, int size, QWidget* parent)
    : QWidget(parent)
    , m_mark(new CheckIndicator(value, this))
{
    setFixedSize(size, size);
    m_mark->setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mark);
    // The taps are the circle's, not the mark's.
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CheckCircle::value() const
{
    return m_mark->isSelected();
}

void CheckCircle::setValue(bool value)
{
    m_mark->setSelected(value);
}

void CheckCircle::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the circle cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    // The value is set before the signal, so a receiver calling value() reads the new one.
    setValue(!value());
    emit changed(value());
}

} // namespace fenx::ui
