#pragma once

#include "ui/user/ClipGeometry.h"

#include <QImage>
#include <QWidget>

class QTouchEvent;

namespace fenx::ui {

// The editing area of the avatar crop page: the picture under the square frame on black. The mouse or
// one finger moves the picture, two fingers or the wheel zoom it.
class ClipArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 100;

    explicit ClipArea(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    const QImage& picture() const { return m_picture; }
    const ClipGeometry& geometry() const { return m_geometry; }

    // The avatar: the part of the picture under the frame, kAvatarSize pixels square on white.
    QImage clippedPicture() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void touch(QTouchEvent* event);

    QImage m_picture;
    ClipGeometry m_geometry;
    bool m_mouseDown = false;
    int m_fingers = 0;
    // The focal point at the previous update and the fingers' spread when they were put down.
    QPointF m_lastFocal;
    double m_startSpread = 0;
};

} // namespace fenx::ui
