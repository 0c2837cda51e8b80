/*
 * Paints a rounded rectangle in the theme's surface colour, read at each paint, so a repaint is
 * enough to recolour it: white in light, dark grey in dark.
 */
#include "ui/kit/WhiteCard.h"

#include "ui/kit/Theme.h"

#include <QPainter>

namespace fenx::ui {

WhiteCard::WhiteCard(qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
    theme::repaintOnChange(this);
}

void WhiteCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::tokens().surface);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace fenx::ui
