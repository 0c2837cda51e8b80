/*
 * Feeds touch, mouse and wheel input into one ClipGeometry, then paints and crops from the
 * rectangles it returns. The pixels stay here while the geometry knows only their size, so
 * setPicture updates both together. Mouse and touch share m_lastFocal and the geometry's single
 * gesture, so a press is ignored while fingers are down.
 */
#include "ui/user/ClipArea.h"

#include "ui/user/ClipPainters.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

namespace fenx::ui {

ClipArea::ClipArea(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void ClipArea::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    m_geometry.setPicture(m_picture.size());
    update();
}

QImage ClipArea::clippedPicture() const
{
    // The image starts with undefined pixels; the white fill sets them all and shows through
    // transparent parts or where the picture does not reach. Drawing is in frame units: with a
    // side of 400 the painter scales by 0.25 to fill 100 pixels. The side is a divisor, so the
    // area must have a size by now.
    QImage avatar(kAvatarSize, kAvatarSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&avatar);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = m_geometry.side();
    painter.scale(kAvatarSize / side, kAvatarSize / side);
    const QRectF square(0, 0, side, side);
    painter.fillRect(square, Qt::white);
    painter.drawImage(square, m_picture, m_geometry.sourceRect());
    return avatar;
}

bool ClipArea::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent*>(event));
        // Accepting the begin event is what makes Qt deliver the later updates and the end to this
        // widget.
        return true;
    default:
        return QWidget::event(event);
    }
}

void ClipArea::touch(QTouchEvent* event)
{
    event->accept();
    QList<QPointF> down;
    // A cancel counts as no fingers down, which ends the gesture below.
    if (event->type() != QEvent::TouchCancel) {
        for (const QEventPoint& point : event->points()) {
            if (point.state() != QEventPoint::Released)
                down.append(point.position());
        }
    }
    // The focal point is the mean of the fingers and the spread their mean distance from it.
    // Fingers at x 0 and 100 give focal 50 and spread 50; moved to 0 and 200 they give spread 100,
    // so scale 2. With no fingers neither loop runs, so nothing is divided by zero.
    QPointF focal;
    for (const QPointF& point : down)
        focal += point / down.size();
    double spread = 0;
    for (const QPointF& point : down)
        spread += QLineF(focal, point).length() / down.size();

    if (down.size() != m_fingers) {
        // A finger came or went: the gesture so far ends and one with the fingers now down starts, so
        // the zoom goes on from the scale reached instead of from the first fingers' spread.
        if (m_fingers > 0)
            m_geometry.gestureEnd();
        m_fingers = static_cast<int>(down.size());
        if (m_fingers > 0)
            m_geometry.gestureStart(focal);
        m_lastFocal = focal;
        m_startSpread = spread;
    } else if (m_fingers > 0) {
        // A single finger has spread 0, hence the fixed scale of 1.
        m_geometry.gestureUpdate(focal, focal - m_lastFocal, m_fingers,
                                 m_startSpread > 0 ? spread / m_startSpread : 1);
        m_lastFocal = focal;
    }
    update();
}

void ClipArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_mouseDown || m_fingers > 0)
        return;
    m_mouseDown = true;
    m_lastFocal = event->position();
    m_geometry.gestureStart(m_lastFocal);
}

void ClipArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseDown)
        return;
    m_geometry.gestureUpdate(event->position(), event->position() - m_lastFocal, 1, 1);
    m_lastFocal = event->position();
    update();
}

void ClipArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown)
        return;
    m_mouseDown = false;
    m_geometry.gestureEnd();
    update();
}

void ClipArea::wheelEvent(QWheelEvent* event)
{
    // Qt counts turning the wheel away from the user (scrolling up) as positive.
    m_geometry.wheel(-event->angleDelta().y());
    update();
    event->accept();
}

void ClipArea::resizeEvent(QResizeEvent* event)
{
    m_geometry.layout(size());
    QWidget::resizeEvent(event);
}

void ClipArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    ImagePainter{m_picture, m_geometry.distZone(), m_geometry.clipRect()}.paint(painter);
    ClipPainter{m_geometry.clipRect()}.paint(painter);
}

} // namespace fenx::ui
