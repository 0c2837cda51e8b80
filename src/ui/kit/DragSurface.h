#pragma once

#include <QWidget>

namespace fenx::ui {

// A surface that moves the frameless window when dragged (desktop only; phones have no window manager).
class DragSurface : public QWidget {
    Q_OBJECT
public:
    explicit DragSurface(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fenx::ui
