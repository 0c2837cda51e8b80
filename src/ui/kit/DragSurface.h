#pragma once

#include "platform/HostServices.h"
#include "ui/kit/WindowDragStart.h"

#include <QWidget>
#include <memory>

namespace fenx::ui {

// A surface that moves the frameless window when dragged (desktop only; phones have no window manager); a
// plain click on it does nothing (WindowDragStart).
class DragSurface : public QWidget {
    Q_OBJECT
public:
    // Without a window manager (phones) the surface does not move anything.
    explicit DragSurface(std::shared_ptr<WindowManager> windowManager, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    const std::shared_ptr<WindowManager>& windowManager() const { return m_windowManager; }

private:
    std::shared_ptr<WindowManager> m_windowManager;
    WindowDragStart m_drag;
};

} // namespace fenx::ui
