#pragma once

#include <QImage>
#include <QString>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace fenx::ui {

// Loads a picture named the way the screens name them: "assets/..." (a bundled asset), ":/..." (a
// resource), "http://" or "https://" (downloaded through network; none without one), anything else a file
// path. A null image when it cannot be loaded.
QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source);

} // namespace fenx::ui
