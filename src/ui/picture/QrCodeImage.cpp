/*
 * Encodes text with libqrencode and paints the dark modules as squares on a white image that
 * includes the quiet border.
 */
#include "ui/picture/QrCodeImage.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace fenx::ui {

QImage qrCodeImage(const QString& text, int moduleSize)
{
    if (text.isEmpty())
        return {};
    const QByteArray data = text.toUtf8();
    // Version 0 lets the library choose the smallest size that fits, and the final 1 keeps upper
    // and lower case apart.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    constexpr int kQuietZone = 4;
    // A code 21 modules wide becomes 29 with its border, which is 232 pixels at the default module
    // size of 8.
    const int modules = code->width + 2 * kQuietZone;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            // The lowest bit of each module marks a dark one.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
    return image;
}

} // namespace fenx::ui
