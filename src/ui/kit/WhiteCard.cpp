/*
 * Fills the widget's whole rectangle with white, leaving the corners outside the given radius
 * unpainted so that what lies behind shows there.
 */
#include "ui/kit/WhiteCard.h"

#include <QPainter>

namespace fenx::ui {

WhiteCard::WhiteCard(qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{}

void WhiteCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace fenx::ui
