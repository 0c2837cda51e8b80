/*
 * Loads a picture asynchronously and paints it cropped to a circle. setImage records the source
 * and starts a load, whose result goes through setLoadedImage to be stored, painted and signalled.
 * Until then the previous picture stays on screen.
 */
#include "ui/kit/CircleImage.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace fenx::ui {

CircleImage::CircleImage(QNetworkAccessManager* network, const QString& image, int size, int border,
                         ImageOrigin origin, QWidget* parent)
    : QWidget(parent)
    , m_border(border)
    , m_network(network)
    , m_origin(origin)
{
    setFixedSize(size, size);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(128, 128, 128, 77));
    shadow->setBlurRadius(3);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
    setImage(image);
}

void CircleImage::setImage(const QString& image)
{
    m_source = image;
    // The load may end after the widget is destroyed; the QPointer is null then, where a captured
    // this would dangle.
    QPointer<CircleImage> self(this);
    // A newer source wins over a slower download of an older one.
    loadImage(m_network, image, 0, m_origin).then([self, image](const QImage& loaded) {
        if (self && self->m_source == image)
            self->setLoadedImage(loaded);
    });
}

void CircleImage::setLoadedImage(const QImage& image)
{
    // A null image is stored and signalled too, and paintEvent then leaves just the white disc.
    m_image = image;
    update();
    emit imageLoaded();
}

void CircleImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect());
    if (m_image.isNull())
        return;
    const QRectF inner = QRectF(rect()).adjusted(m_border, m_border, -m_border, -m_border);
    QPainterPath clip;
    clip.addEllipse(inner);
    painter.setClipPath(clip);
    // Cover: scale to fill the circle and centre the overflow.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
    // A 200x100 picture in a widget of size 42 with border 1 has a 40x40 inner square and scales
    // to 80x40. The target starts at x = 21 - 40 = -19, so 20 pixels are clipped on each side.
    const QRectF target(inner.center().x() - scaled.width() / 2, inner.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, m_image);
}

} // namespace fenx::ui
