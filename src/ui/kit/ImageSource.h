#pragma once

#include <QImage>
#include <QString>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace fenx::ui {

// Loads a picture named the way the screens name them: "assets/..." (a bundled asset), ":/..." (a
// resource), "http://" or "https://" (downloaded through network; none without one), anything else a file
// path. A null image when it cannot be loaded. With maxSide above zero the picture is scaled down to at
// most maxSide pixels on its long side, decoded at that size where the format allows, for pictures from
// outside that can be of any size.
QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source, int maxSide = 0);

} // namespace fenx::ui
