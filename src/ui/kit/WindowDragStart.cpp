/*
 * A press arms the gesture and records its global position, a move hands it to the window manager,
 * and a release disarms a press that never became a drag.
 */
#include "ui/kit/WindowDragStart.h"

#include <QApplication>
#include <QMouseEvent>

namespace fenx::ui {

WindowDragStart::WindowDragStart(std::shared_ptr<WindowManager> windowManager)
    : m_windowManager(std::move(windowManager))
{}

bool WindowDragStart::press(QMouseEvent* event)
{
    if (!m_windowManager || event->button() != Qt::LeftButton)
        return false;
    m_pressed = true;
    m_pressedAt = event->globalPosition().toPoint();
    event->accept();
    return true;
}

bool WindowDragStart::move(QMouseEvent* event)
{
    // A set m_pressed implies a window manager, since press() refuses without one.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return false;
    if ((event->globalPosition().toPoint() - m_pressedAt).manhattanLength() <
        QApplication::startDragDistance())
        return true;
    // Disarmed before the hand-over, so later moves of this press start no second drag.
    m_pressed = false;
    m_windowManager->startDragging();
    event->accept();
    return true;
}

bool WindowDragStart::release(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return false;
    m_pressed = false;
    event->accept();
    return true;
}

} // namespace fenx::ui
