#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace fenx::ui {

// The two layers of the avatar crop area.

// The picture in distZone, dimmed to half opacity, and again at full opacity inside the frame.
struct ImagePainter {
    const QImage& picture;
    QRectF distZone;
    QRectF clipRect;

    void paint(QPainter& painter) const;
};

// The frame: a white 1-pixel square with a rule-of-thirds grid of 0.5-pixel white lines.
struct ClipPainter {
    QRectF clipRect;

    void paint(QPainter& painter) const;
};

} // namespace fenx::ui
