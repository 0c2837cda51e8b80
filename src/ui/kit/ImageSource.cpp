#include "ui/kit/ImageSource.h"

#include "remote/BoundedRead.h"

#include <QBuffer>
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
    const QImage image = reader.read();
    if (image.isNull() || std::max(image.width(), image.height()) <= maxSide)
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source, int maxSide)
{
    if (source.isEmpty())
        co_return QImage();
    if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"))) {
        if (!network)
            co_return QImage();
        QNetworkRequest request{QUrl(source)};
        std::unique_ptr<QNetworkReply> reply(network->get(request));
        BoundedBody body = co_await readBounded(reply.get(), kPictureBounds);
        if (!body.ok() || reply->error() != QNetworkReply::NoError)
            co_return QImage();
        QBuffer buffer(&body.bytes);
        QImageReader reader(&buffer);
        co_return decode(reader, maxSide);
    }
    const bool asset = source.startsWith(QLatin1String("assets/"));
    QImageReader reader(asset ? QStringLiteral(":/") + source : source);
    co_return decode(reader, maxSide);
}

} // namespace fenx::ui
