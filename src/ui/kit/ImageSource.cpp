#include "ui/kit/ImageSource.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace fenx::ui {

namespace {

QNetworkAccessManager& network()
{
    static QNetworkAccessManager manager;
    return manager;
}

} // namespace

QCoro::Task<QImage> loadImage(QString source)
{
    if (source.isEmpty())
        co_return QImage();
    if (source.startsWith(QLatin1String("assets/")))
        co_return QImage(QStringLiteral(":/") + source);
    if (source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"))) {
        QNetworkRequest request{QUrl(source)};
        std::unique_ptr<QNetworkReply> reply(network().get(request));
        co_await reply.get();
        if (reply->error() != QNetworkReply::NoError)
            co_return QImage();
        co_return QImage::fromData(reply->readAll());
    }
    co_return QImage(source);
}

} // namespace fenx::ui
