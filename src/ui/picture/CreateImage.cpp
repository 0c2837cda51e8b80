/*
 * Turns messages into one image in two passes: the transcript is measured, then painted at a scale
 * chosen from that height. Measuring has to come first, because both the scale and the size of the
 * image depend on it. The transcript is laid out in logical pixels throughout, and only the
 * painter's scale relates them to image pixels.
 */
#include "ui/picture/CreateImage.h"

#include "ui/picture/ChatItemPainter.h"

#include <QDebug>
#include <QPainter>
#include <cmath>

namespace fenx::ui {

namespace {

const QColor kBackground = QColor(0xF2, 0xF3, 0xF5);

// The factor from logical to image pixels: the ratio, reduced when the picture would exceed the limits.
qreal imageScale(qreal width, qreal height, qreal ratio)
{
    qreal scale = ratio;
    // A height of 20000 at ratio 2 would be 40000 pixels, so the scale drops to about 1.64.
    if (height * scale > kMaxImagePixelHeight)
        scale = kMaxImagePixelHeight / height;
    const qreal area = width * scale * height * scale;
    // The scale counts in both directions, hence the square root: 1920 by 10000 at ratio 2 is 76.8
    // million pixels against a limit of 67.1 million, which gives about 1.87.
    if (area > qreal(kMaxImagePixels))
        scale *= std::sqrt(qreal(kMaxImagePixels) / area);
    return scale;
}

} // namespace

QImage createDeskImage(const QList<Message>& messages, qreal screenHeight, qreal devicePixelRatio,
                       const ChatPictures& pictures)
{
    return createImage(messages, kDesktopImageWidth, screenHeight, devicePixelRatio, pictures);
}

QImage createImage(const QList<Message>& messages, qreal logicalWidth, qreal screenHeight,
                   qreal devicePixelRatio, const ChatPictures& pictures)
{
    ChatItemPainter itemPainter(messages, pictures.logo, pictures.qrCode, pictures.avatar,
                                pictures.qrCaption);
    const QSizeF size(logicalWidth, screenHeight);
    const qreal height = itemPainter.measure(size);
    const qreal scale = imageScale(logicalWidth, height, devicePixelRatio);
    const int pixelWidth = std::max(1, int(std::floor(logicalWidth * scale)));
    // The clamp keeps at least one row and holds the limit even if rounding in the scale goes past
    // it.
    const int pixelHeight = std::clamp(int(std::floor(height * scale)), 1, kMaxImagePixelHeight);
    if (scale < devicePixelRatio)
        qWarning().noquote() << "chat picture of" << height << "logical pixels scaled down to" << pixelHeight
                             << "pixels";

    QImage image(pixelWidth, pixelHeight, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // A new QImage has undefined contents, and the transcript does not paint the space between its
    // bubbles.
    image.fill(kBackground);
    QPainter painter(&image);
    painter.scale(scale, scale);
    itemPainter.paint(painter, size);
    return image;
}

} // namespace fenx::ui
