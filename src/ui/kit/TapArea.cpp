/*
 * Turns a left press and release inside the frame into a tap, and accepts both events so that they
 * don't reach the parent widget.
 */
#include "ui/kit/TapArea.h"

#include <QMouseEvent>

namespace fenx::ui {

TapArea::TapArea(QWidget* parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TapArea::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TapArea::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}

} // namespace fenx::ui
