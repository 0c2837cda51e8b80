/*
 * Paints the crop area's layers, the picture and then the frame with its grid. Each saves and
 * restores the painter, so opacity, clip and pens do not leak into later drawing.
 */
#include "ui/user/ClipPainters.h"

#include <QPainter>

namespace fenx::ui {

void ImagePainter::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.5);
    painter.drawImage(distZone, picture);
    painter.setOpacity(1);
    // Set after the dimmed pass, which has to reach outside the frame.
    painter.setClipRect(clipRect);
    painter.drawImage(distZone, picture);
    painter.restore();
}

void ClipPainter::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(clipRect);
    painter.setPen(QPen(Qt::white, 0.5));
    for (int third = 1; third <= 2; ++third) {
        // A frame at 20 with width 360 gets lines at 140 and 260.
        const double x = clipRect.left() + clipRect.width() * third / 3;
        const double y = clipRect.top() + clipRect.height() * third / 3;
        painter.drawLine(QPointF(x, clipRect.top()), QPointF(x, clipRect.bottom()));
        painter.drawLine(QPointF(clipRect.left(), y), QPointF(clipRect.right(), y));
    }
    painter.restore();
}

} // namespace fenx::ui
