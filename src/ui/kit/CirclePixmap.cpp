/*
 * Draws a pixmap through a circular clip onto a transparent canvas.
 */
#include "ui/kit/CirclePixmap.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace fenx::ui {

QPixmap circlePixmap(const QPixmap& source, qreal diameter, qreal devicePixelRatio)
{
    // Rounded up so the circle is not cut off: 21 at a ratio of 1.25 needs 26.25, giving 27 device
    // pixels.
    const int side = int(std::ceil(diameter * devicePixelRatio));
    QPixmap canvas(QSize(side, side));
    // Set before painting starts, so the drawing below can use logical units.
    canvas.setDevicePixelRatio(devicePixelRatio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, diameter, diameter));
    painter.setClipPath(circle);
    painter.drawPixmap(QRectF(0, 0, diameter, diameter), source, QRectF(source.rect()));
    return canvas;
}

} // namespace fenx::ui
