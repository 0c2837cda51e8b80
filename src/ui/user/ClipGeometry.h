#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

namespace fenx::ui {

// Where the avatar crop page draws the picture and its square frame, and how pointer gestures and the
// wheel move and zoom the picture. Coordinates are those of the editing area.
//
// The picture starts in imageRect; transform (identity at start) places it, and distZone is where it is
// on screen. Only translations and uniform scales are composed, so a plane transform holds all of it.
class ClipGeometry {
public:
    static constexpr double kMinScale = 0.8;
    static constexpr double kMaxScale = 4.0;

    enum class Gesture { None, Pan, Scale };

    // The decoded picture's size in pixels. Its starting rectangle is computed at the first layout
    // that has both the picture and a non-empty area.
    void setPicture(QSize size);
    // Lays out the frame for the editing area's size.
    void layout(QSizeF area);

    bool hasPicture() const { return !m_picture.isEmpty(); }
    double side() const { return m_side; }
    QRectF clipRect() const { return m_clipRect; }
    QRectF imageRect() const { return m_imageRect; }
    const QTransform& transform() const { return m_transform; }
    // The picture's rectangle on screen; empty while there is no picture.
    QRectF distZone() const { return m_distZone; }
    Gesture gesture() const { return m_gesture; }

    // One wheel event. scrollDeltaY is positive when scrolling down (towards the end of a page), which
    // zooms out; negative zooms in.
    void wheel(double scrollDeltaY);

    // A pointer gesture: focal points are in area coordinates, focalDelta is the focal point's movement
    // since the previous update and scale the pointers' spread against the spread at their start.
    void gestureStart(QPointF focalPoint);
    void gestureUpdate(QPointF focalPoint, QPointF focalDelta, int pointerCount, double scale);
    // Closes gaps between the picture and the frame, or puts a picture smaller than the frame back.
    void gestureEnd();

    // The rectangle of picture pixels under the frame (it may reach past the picture).
    QRectF sourceRect() const;

    // The largest scale the matrix applies along an axis.
    static double maxScaleOnAxis(const QTransform& matrix);
    // The matrix with its scale multiplied by factor, kept within kMinScale … kMaxScale (a result that is
    // not a number counts as kMaxScale); the scaling is about the picture's origin.
    static QTransform scaleStep(const QTransform& matrix, double factor);

private:
    void updateDistZone();
    QPointF toPicture(QPointF point) const;

    QSize m_picture;
    QSizeF m_area;
    double m_side = 0;
    QRectF m_clipRect;
    bool m_placed = false;
    QRectF m_imageRect;
    QTransform m_transform;
    QRectF m_distZone;

    Gesture m_gesture = Gesture::None;
    double m_startScale = 1;
    QPointF m_startPoint;
};

} // namespace fenx::ui
