#include "ui/kit/ImageSource.h"

#include "remote/BoundedRead.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace fenx::ui {

namespace {

// A picture of a screen (an avatar, a banner) is far smaller.
constexpr ReadBounds kPictureBounds{10 * 1024 * 1024, 20000, 60000};

} // namespace

QCoro::Task<QImage> loadImage(QNetworkAccessManager* network, QString source)
{
    if (source.isEmpty())
        co_return QImage();
    if (source.startsWith(QLatin1String("assets/")))
        co_return QImage(QStringLiteral(":/") + source);
    if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"))) {
        if (!network)
            co_return QImage();
        QNetworkRequest request{QUrl(source)};
        std::unique_ptr<QNetworkReply> reply(network->get(request));
        const BoundedBody body = co_await readBounded(reply.get(), kPictureBounds);
        if (!body.ok() || reply->error() != QNetworkReply::NoError)
            co_return QImage();
        co_return QImage::fromData(body.bytes);
    }
    co_return QImage(source);
}

} // namespace fenx::ui
