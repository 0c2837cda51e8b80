#pragma once

#include "platform/HostServices.h"

#include <QPoint>
#include <memory>

class QMouseEvent;

namespace fenx::ui {

// Moves the frameless window from a bare surface: the window manager's move starts once a press with the
// left button has been dragged past the platform's drag distance, never on the press itself. A move begun
// on the press takes the pointer and keyboard from the window, and where the click's release reaches the
// window manager first, the move outlives the click: the next keys and pointer motion then move the window.
class WindowDragStart {
public:
    // Without a window manager (phones) nothing moves.
    explicit WindowDragStart(std::shared_ptr<WindowManager> windowManager);

    // Each returns whether the event was taken.
    bool press(QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release(QMouseEvent* event);

private:
    std::shared_ptr<WindowManager> m_windowManager;
    bool m_pressed = false;
    QPoint m_pressedAt;
};

} // namespace fenx::ui
