#pragma once

#include <QImage>
#include <QString>

namespace fenx::ui {

// A black-on-white QR code of text with a quiet zone of four modules, each module moduleSize pixels
// square; a null image when text is empty or cannot be encoded.
QImage qrCodeImage(const QString& text, int moduleSize = 8);

} // namespace fenx::ui
