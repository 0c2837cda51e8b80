/*
 * Paints one picture at the full height its widget offers, shrinking it further when the width is
 * the tighter limit. Each paint asks pictureRect for the target, renews the cached scaled copy if
 * the size in pixels has changed, and draws that copy through a rounded clip.
 */
#include "ui/picture/PicturePreview.h"

#include <QPainter>
#include <QPainterPath>

namespace fenx::ui {

namespace {
constexpr int kMargin = 20;
constexpr qreal kRadius = 8;
} // namespace

PicturePreview::PicturePreview(QImage image, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
{
    setMinimumHeight(2 * kMargin + 120);
}

QRectF PicturePreview::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF room(std::max(0, width() - 2 * kMargin), std::max(0, height() - 2 * kMargin));
    // Height is tried first: in a 400x300 widget the room is 360x260, so a 1000x500 picture gets
    // 520x260, is too wide and becomes 360x180.
    QSizeF shown(m_image.width() * room.height() / m_image.height(), room.height());
    if (shown.width() > room.width())
        shown = QSizeF(room.width(), m_image.height() * room.width() / m_image.width());
    return QRectF(QPointF((width() - shown.width()) / 2, kMargin), shown);
}

void PicturePreview::paintEvent(QPaintEvent*)
{
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    // Scaling once with smooth filtering keeps text legible where the painter's filter would alias.
    const QSize pixels = (target.size() * devicePixelRatioF()).toSize();
    // Compared in device pixels, so a change of the screen's scale factor renews the copy too.
    if (m_scaled.size() != pixels && !pixels.isEmpty())
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(target, kRadius, kRadius);
    painter.setClipPath(corners);
    painter.drawImage(target, m_scaled);
}

} // namespace fenx::ui
