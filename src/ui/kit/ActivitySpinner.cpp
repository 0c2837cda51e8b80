/*
 * Draws a three-quarter arc whose start angle follows an endlessly looping 0 to 360 animation.
 * Each animation step asks for a repaint, and the show and hide handlers start and stop the
 * animation.
 */
#include "ui/kit/ActivitySpinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace fenx::ui {

namespace {
constexpr int kTurnMs = 900;
}

ActivitySpinner::ActivitySpinner(int radius, theme::Role color, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_color(color)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(2 * radius, 2 * radius);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0);
    m_turn->setEndValue(360);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(1.5, m_radius / 4.0);
    // The pen is centred on its path, so the arc is inset by half a stroke to stay inside the
    // widget.
    const QRectF arcRect = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen pen(theme::tokens().*m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree, counterclockwise, so the minus sign turns the arc
    // clockwise: 90 degrees becomes -1440.
    const int start = -m_turn->currentValue().toInt() * 16;
    painter.drawArc(arcRect, start, 270 * 16);
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

} // namespace fenx::ui
