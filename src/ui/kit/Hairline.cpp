/*
 * Fills the strip with the surface colour, then draws the divider 1 / ratio logical pixels high,
 * 0.5 at ratio 2.
 */
#include "ui/kit/Hairline.h"

#include <QPainter>

namespace fenx::ui {

Hairline::Hairline(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    theme::repaintOnChange(this);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::tokens().surface);
    painter.fillRect(QRectF(0, 0, width(), 1.0 / devicePixelRatioF()), color());
}

} // namespace fenx::ui
