/*
 * Draws the send control by hand and reports activation by keyboard or mouse through one signal,
 * tapped(). The busy flag steers everything: while it is set, a timer advances the spinner's angle
 * and both input paths stop emitting. Pointer and focus handlers change little state themselves
 * and mostly ask for a repaint, and paintEvent then picks the picture from the busy, hover and
 * focus state.
 */
#include "ui/chat/SendIcon.h"

#include "ui/kit/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace fenx::ui {

SendIcon::SendIcon(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(46, 46);
    setCursor(Qt::PointingHandCursor);
    theme::repaintOnChange(this);
    // Reached with Tab (a click leaves the focus in the question box); Space or Enter then sends.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("发送"));
    m_spin.setInterval(50);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve ticks of 50 ms make a full turn, so the spinner goes round in 600 ms; the
        // remainder keeps the angle between 0 and 330.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void SendIcon::setBusy(bool busy)
{
    // A repeated call with the same value must end here, since starting a running QTimer again
    // would restart its interval.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_hovered = false;
        m_spin.start();
    } else {
        m_spin.stop();
    }
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void SendIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect().center() + QPointF(0.5, 0.5);
    if (m_busy) {
        painter.setPen(QPen(theme::tokens().textSecondary, 2.2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and goes counter-clockwise for positive values,
        // so the negated start angle turns the spinner clockwise. The span of 270 degrees leaves a
        // quarter open, which makes the turning visible.
        painter.drawArc(QRectF(centre - QPointF(10, 10), QSizeF(20, 20)), -m_angle * 16, 270 * 16);
        return;
    }
    // A paper plane, 30 pixels, turned 45 degrees counter-clockwise; a ring round it while it has the focus.
    QPainterPath plane;
    plane.moveTo(-13, -11);
    plane.lineTo(14, 0);
    plane.lineTo(-13, 11);
    plane.lineTo(-9, 0);
    plane.closeSubpath();
    painter.setPen(Qt::NoPen);
    if (hasFocus()) {
        painter.setPen(QPen(theme::tokens().primary, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 20, 20);
    }
    // The plane's points lie around the origin, so the painter moves there first and then rotates
    // about it: the tip at (14, 0) lands near (9.9, -9.9) from the centre, up and to the right.
    // The ring is drawn earlier because it uses untransformed widget coordinates.
    painter.translate(centre);
    painter.rotate(-45);
    painter.setBrush(m_hovered || hasFocus() ? theme::tokens().primary : theme::tokens().iconIdle);
    painter.drawPath(plane);
    painter.setBrush(theme::tokens().surface);
    QPainterPath fold;
    fold.moveTo(-9, 0);
    fold.lineTo(4, 0);
    fold.lineTo(-11, 4);
    fold.closeSubpath();
    painter.drawPath(fold);
}

void SendIcon::enterEvent(QEnterEvent*)
{
    if (!m_busy) {
        m_hovered = true;
        update();
    }
}

void SendIcon::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void SendIcon::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The key counts as handled even while busy, so it does not travel on to the parent
        // widget.
        if (!m_busy)
            emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SendIcon::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void SendIcon::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SendIcon::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget that took the press also gets the release, wherever the pointer is by then; the
    // rectangle test lets the user cancel by dragging off.
    if (!m_busy && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

} // namespace fenx::ui
