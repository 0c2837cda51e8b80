#pragma once

#include <QImage>
#include <QString>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace fenx::ui {

// Where a picture's name came from, which decides what it may name. An address from the remote record
// or the backend (a banner, a guide picture) may name only the network or our own resources; a local
// file is read only for a picture the person chose (a picked file, the avatar cropped from one).
enum class ImageOrigin { Outside, Picked };

// What a picture name points at, for an origin: a bundled asset ("assets/...") or a resource (":/...",
// "qrc:/..."), an http(s) address, a local file (a path, only for a picked picture), or nothing loadable
// (other schemes such as "file:" or "data:", local paths from outside).
enum class ImageSourceKind { Resource, Network, LocalFile, Refused };
ImageSourceKind imageSourceKind(const QString& source, ImageOrigin origin);

// Loads a picture by its name (above); a null image when it is refused or cannot be loaded. Network
// addresses are downloaded through network (none without one) within bounds; a local file is read only
// when it is a regular file, so a named FIFO or device never blocks the window. With maxSide above zero
// the picture is scaled down to at most maxSide pixels on its long side, decoded at that size where the
// format allows, for pictures from outside that can be of any size.
QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source, int maxSide = 0,
                              ImageOrigin origin = ImageOrigin::Outside);

// The same for the names that need no network (resources and, for a picked picture, local files), at
// once; a null image for anything else.
QImage loadLocalImage(const QString& source, ImageOrigin origin, int maxSide = 0);

} // namespace fenx::ui
