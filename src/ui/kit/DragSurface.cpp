/*
 * Offers each press, move and release to one WindowDragStart; an event it does not take goes on to
 * QWidget.
 */
#include "ui/kit/DragSurface.h"

#include <QMouseEvent>
#include <QPainter>

namespace fenx::ui {

// The shared pointer is copied into m_windowManager before it is moved into m_drag. Members
// initialise in declaration order, so swapping the two fields would leave m_windowManager empty.
DragSurface::DragSurface(std::shared_ptr<WindowManager> windowManager, QWidget* parent)
    : QWidget(parent)
    , m_windowManager(windowManager)
    , m_drag(std::move(windowManager))
{}

void DragSurface::mousePressEvent(QMouseEvent* event)
{
    if (!m_drag.press(event))
        QWidget::mousePressEvent(event);
}

void DragSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag.move(event))
        QWidget::mouseMoveEvent(event);
}

void DragSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.release(event))
        QWidget::mouseReleaseEvent(event);
}

void DragSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

} // namespace fenx::ui
