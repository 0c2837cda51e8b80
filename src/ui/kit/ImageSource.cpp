#include "ui/kit/ImageSource.h"

#include "platform/RegularFile.h"
#include "remote/BoundedRead.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace fenx::ui {

namespace {

// A picture of a screen (an avatar, a banner) is far smaller.
constexpr ReadBounds kPictureBounds{10 * 1024 * 1024, 20000, 60000};

QImage decode(QImageReader& reader, int maxSide)
{
    if (maxSide <= 0)
        return reader.read();
    // Formats that decode scaled (JPEG) never hold the full size; the others are read whole within the
    // reader's allocation limit and scaled afterwards.
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxSide) {
        const QSize scaled = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
        reader.setScaledSize(QSize(std::max(1, scaled.width()), std::max(1, scaled.height())));
    }
    QImage image = reader.read();
    if (image.isNull() || std::max(image.width(), image.height()) <= maxSide)
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage decodeBytes(QByteArray bytes, int maxSide)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return decode(reader, maxSide);
}

// The resource a resource name stands for.
QString resourcePath(const QString& source)
{
    if (source.startsWith(QLatin1String("assets/")))
        return QStringLiteral(":/") + source;
    if (source.startsWith(QLatin1String("qrc:/")))
        return source.mid(3);
    return source;
}

// A regular local file's picture; a FIFO or a device is refused unread.
QImage decodeRegularFile(const QString& path, int maxSide)
{
    QFile file;
    if (!openRegularFile(path, file))
        return QImage();
    QImageReader reader(&file);
    return decode(reader, maxSide);
}

} // namespace

ImageSourceKind imageSourceKind(const QString& source, ImageOrigin origin)
{
    if (source.startsWith(QLatin1String("assets/")) || source.startsWith(QLatin1String(":/")) ||
        source.startsWith(QLatin1String("qrc:/")))
        return ImageSourceKind::Resource;
    if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://")))
        return ImageSourceKind::Network;
    // A path, never an address of another scheme ("file:", "data:", "ftp:"...).
    const bool path = !source.isEmpty() && QUrl(source).scheme().size() <= 1;
    return origin == ImageOrigin::Picked && path ? ImageSourceKind::LocalFile : ImageSourceKind::Refused;
}

QImage loadLocalImage(const QString& source, ImageOrigin origin, int maxSide)
{
    switch (imageSourceKind(source, origin)) {
    case ImageSourceKind::Resource: {
        QImageReader reader(resourcePath(source));
        return decode(reader, maxSide);
    }
    case ImageSourceKind::LocalFile:
        return decodeRegularFile(source, maxSide);
    case ImageSourceKind::Network:
    case ImageSourceKind::Refused:
        break;
    }
    return QImage();
}

QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source, int maxSide, ImageOrigin origin)
{
    if (imageSourceKind(source, origin) != ImageSourceKind::Network)
        co_return loadLocalImage(source, origin, maxSide);
    if (!network)
        co_return QImage();
    QNetworkRequest request{QUrl(source)};
    std::unique_ptr<QNetworkReply> reply(network->get(request));
    BoundedBody body = co_await readBounded(reply.get(), kPictureBounds);
    if (!body.ok() || reply->error() != QNetworkReply::NoError)
        co_return QImage();
    co_return decodeBytes(std::move(body.bytes), maxSide);
}

} // namespace fenx::ui
