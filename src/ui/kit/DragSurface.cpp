/*
 * Passes a left press to the window manager and paints the background in the palette's window
 * colour.
 */
#include "ui/kit/DragSurface.h"

#include <QMouseEvent>
#include <QPainter>

namespace fenx::ui {

DragSurface::DragSurface(std::shared_ptr<WindowManager> windowManager, QWidget* parent)
    : QWidget(parent)
    , m_windowManager(std::move(windowManager))
{}

void DragSurface::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, or a missing manager, take QWidget's default path, which ignores the press so
    // a parent can have it.
    if (event->button() == Qt::LeftButton && m_windowManager) {
        m_windowManager->startDragging();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DragSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

} // namespace fenx::ui
