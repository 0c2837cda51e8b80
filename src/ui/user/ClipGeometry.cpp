/*
 * Holds the picture's place as a starting rectangle plus a transform, and derives from them the
 * on-screen rectangle used for painting and cropping. layout sets the frame and, once, the
 * starting rectangle; after that the wheel and gestures change only the transform, and do nothing
 * before it. gestureStart records the scale and picture point that gestureUpdate works from, and
 * gestureEnd brings the picture back over the frame.
 */
#include "ui/user/ClipGeometry.h"

#include <algorithm>
#include <cmath>

namespace fenx::ui {

void ClipGeometry::setPicture(QSize size)
{
    m_picture = size;
    // Picture and area may arrive in either order; the later one triggers the placing.
    layout(m_area);
}

void ClipGeometry::layout(QSizeF area)
{
    m_area = area;
    m_side = 0.9 * std::min(area.width(), area.height());
    m_clipRect = QRectF((area.width() - m_side) / 2, (area.height() - m_side) / 2, m_side, m_side);
    if (hasPicture() && !m_placed && !area.isEmpty()) {
        // Cover the frame exactly along the picture's shorter side, centred.
        const double aspect = double(m_picture.width()) / m_picture.height();
        // In a 400 × 600 area the frame is 360 wide at (20, 120); a 2000 × 1000 picture has aspect
        // 2 and becomes 720 × 360 at (-160, 120).
        const QSizeF size = aspect > 1 ? QSizeF(m_side * aspect, m_side) : QSizeF(m_side, m_side / aspect);
        m_imageRect =
            QRectF(QPointF(area.width() / 2 - size.width() / 2, area.height() / 2 - size.height() / 2), size);
        m_placed = true;
    }
    updateDistZone();
}

void ClipGeometry::updateDistZone()
{
    m_distZone = m_placed ? m_transform.mapRect(m_imageRect) : QRectF();
}

QPointF ClipGeometry::toPicture(QPointF point) const
{
    // The inverse exists because scaleStep never lets the scale fall below kMinScale.
    return m_transform.inverted().map(point);
}

double ClipGeometry::maxScaleOnAxis(const QTransform& matrix)
{
    return std::max(std::hypot(matrix.m11(), matrix.m12()), std::hypot(matrix.m21(), matrix.m22()));
}

QTransform ClipGeometry::scaleStep(const QTransform& matrix, double factor)
{
    if (factor == 1)
        return matrix;
    const double current = maxScaleOnAxis(matrix);
    double target = current * factor;
    // std::clamp would let NaN through, so it is caught first. At scale 3.9 a factor of 1.1 asks
    // for 4.29 and gets 4.
    target = std::isnan(target) ? kMaxScale : std::clamp(target, kMinScale, kMaxScale);
    QTransform scaled = matrix;
    // QTransform::scale acts before the matrix, in picture coordinates.
    scaled.scale(target / current, target / current);
    return scaled;
}

void ClipGeometry::wheel(double scrollDeltaY)
{
    if (!m_placed)
        return;
    m_transform = scaleStep(m_transform, scrollDeltaY >= 0 ? 0.9 : 1.1);
    updateDistZone();
}

void ClipGeometry::gestureStart(QPointF focalPoint)
{
    if (!m_placed)
        return;
    m_gesture = Gesture::None;
    m_startScale = maxScaleOnAxis(m_transform);
    m_startPoint = toPicture(focalPoint);
}

void ClipGeometry::gestureUpdate(QPointF focalPoint, QPointF focalDelta, int pointerCount, double scale)
{
    if (!m_placed)
        return;
    // Once two pointers have made it a zoom, it stays one until the gesture ends, even if fewer
    // are reported.
    if (m_gesture != Gesture::Scale)
        m_gesture = pointerCount >= 2 ? Gesture::Scale : Gesture::Pan;
    if (m_gesture == Gesture::Pan) {
        m_transform.translate(focalDelta.x(), focalDelta.y());
        m_startPoint = toPicture(focalPoint);
    } else {
        // Dividing by the current scale makes the result depend on the start only: start 1.5,
        // spread ratio 2 and current 2 give factor 1.5, so scale 3.
        m_transform = scaleStep(m_transform, m_startScale * scale / maxScaleOnAxis(m_transform));
        // Keep the picture point that was under the pointers at the start under them now.
        const QPointF shift = toPicture(focalPoint) - m_startPoint;
        m_transform.translate(shift.x(), shift.y());
    }
    updateDistZone();
}

void ClipGeometry::gestureEnd()
{
    m_gesture = Gesture::None;
    if (!m_placed)
        return;
    // Rounded, so that a width of 359.9999 against 360 is not taken for too small.
    if (qRound(m_distZone.width()) < qRound(m_clipRect.width()) ||
        qRound(m_distZone.height()) < qRound(m_clipRect.height())) {
        m_transform.reset();
        m_distZone = m_imageRect;
        return;
    }
    // Shifts in screen space: applied after the matrix.
    const auto shift = [this](double dx, double dy) {
        // m_distZone moves with the matrix because the next edge check reads it.
        m_transform *= QTransform::fromTranslate(dx, dy);
        m_distZone.translate(dx, dy);
    };
    if (m_distZone.left() > m_clipRect.left())
        shift(m_clipRect.left() - m_distZone.left(), 0);
    if (m_distZone.top() > m_clipRect.top())
        shift(0, m_clipRect.top() - m_distZone.top());
    if (m_distZone.right() < m_clipRect.right())
        shift(m_clipRect.right() - m_distZone.right(), 0);
    if (m_distZone.bottom() < m_clipRect.bottom())
        shift(0, m_clipRect.bottom() - m_distZone.bottom());
}

QRectF ClipGeometry::sourceRect() const
{
    if (m_distZone.isEmpty())
        return QRectF();
    const double w = m_picture.width();
    const double h = m_picture.height();
    // With the placing above, the frame starts 180 of 720 into the picture: x is 500, y 0, and the
    // size 1000 × 1000 pixels.
    return QRectF((m_clipRect.left() - m_distZone.left()) / m_distZone.width() * w,
                  (m_clipRect.top() - m_distZone.top()) / m_distZone.height() * h,
                  m_clipRect.width() / m_distZone.width() * w, m_clipRect.height() / m_distZone.height() * h);
}

} // namespace fenx::ui
