#include "ui/kit/DragSurface.h"

#include "platform/AppContext.h"

#include <QMouseEvent>
#include <QPainter>

namespace fenx::ui {

DragSurface::DragSurface(QWidget* parent)
    : QWidget(parent)
{}

void DragSurface::mousePressEvent(QMouseEvent* event)
{
    const auto& windowManager = AppContext::instance().platform.windowManager;
    if (event->button() == Qt::LeftButton && windowManager) {
        windowManager->startDragging();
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
