#pragma once

#include "storage/Message.h"
#include "ui/picture/ChatPictures.h"

#include <QImage>
#include <QList>

namespace fenx::ui {

// The largest picture made, in pixels: taller than this, or larger in area, and the whole picture is
// scaled down to fit (decoders and photo galleries refuse larger pictures, and memory runs out).
inline constexpr int kMaxImagePixelHeight = 32767;
inline constexpr qint64 kMaxImagePixels = qint64(1) << 26;

// Renders messages as a chat picture logicalWidth wide for a screen screenHeight high at the device
// pixel ratio: floor(W × ratio) by floor(height × ratio) pixels, less when that exceeds the limits above.
QImage createImage(const QList<Message>& messages, qreal logicalWidth, qreal screenHeight,
                   qreal devicePixelRatio, const ChatPictures& pictures);

// The desktop chat picture is this wide whatever the window.
inline constexpr qreal kDesktopImageWidth = 360;

// The desktop chat actions' picture: kDesktopImageWidth wide for the screen's height and pixel ratio.
QImage createDeskImage(const QList<Message>& messages, qreal screenHeight, qreal devicePixelRatio,
                       const ChatPictures& pictures);

} // namespace fenx::ui
