#include "remote/BoundedRead.h"

#include "util/SecretSafeUrl.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QNetworkReply>
#include <QTimer>

namespace fenx {

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(QString::number(double(bytes) / 1024.0));
}

QString secondsText(int ms)
{
    return QString::number(double(ms) / 1000.0);
}

QString failureText(BoundedBody::Exceeded exceeded, const ReadBounds& bounds)
{
    switch (exceeded) {
    case BoundedBody::Exceeded::Size:
        return QStringLiteral("服务器返回的内容超过 %1，已停止接收").arg(sizeText(bounds.maxBytes));
    case BoundedBody::Exceeded::Gap:
        return QStringLiteral("服务器 %1 秒没有响应，已停止接收").arg(secondsText(bounds.gapMs));
    case BoundedBody::Exceeded::Total:
        return QStringLiteral("服务器 %1 秒内没有完成响应，已停止接收").arg(secondsText(bounds.totalMs));
    case BoundedBody::Exceeded::None:
        break;
    }
    return {};
}

} // namespace

QCoro::Task<BoundedBody> readBounded(QNetworkReply* reply, ReadBounds bounds)
{
    BoundedBody body;
    QTimer gap;
    QTimer total;
    gap.setSingleShot(true);
    total.setSingleShot(true);
    // Declared last, so its connections end first when this call ends.
    QObject scope;

    auto strike = [&](BoundedBody::Exceeded exceeded) {
        if (!body.ok())
            return;
        body.exceeded = exceeded;
        body.failure = failureText(exceeded, bounds);
        qWarning().noquote() << "read of" << loggedUrl(reply->url()) << "stopped:" << body.failure;
        // Aborted from the event loop rather than inside a signal of the reply: the abort finishes the
        // reply and resumes the caller, which may then delete it.
        QMetaObject::invokeMethod(
            reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    };
    auto take = [&] {
        if (!body.ok())
            return;
        if (body.bytes.size() + reply->bytesAvailable() > bounds.maxBytes) {
            strike(BoundedBody::Exceeded::Size);
            return;
        }
        body.bytes += reply->readAll();
    };

    if (!reply->isFinished()) {
        QObject::connect(reply, &QNetworkReply::readyRead, &scope, [&] {
            take();
            gap.start(bounds.gapMs);
        });
        // A request body going out is progress too.
        QObject::connect(reply, &QNetworkReply::uploadProgress, &scope, [&] { gap.start(bounds.gapMs); });
        QObject::connect(&gap, &QTimer::timeout, &scope, [&] { strike(BoundedBody::Exceeded::Gap); });
        QObject::connect(&total, &QTimer::timeout, &scope, [&] { strike(BoundedBody::Exceeded::Total); });
        // A quit deletes the network manager with the replies still open: this read then never ends,
        // and its bounds must not look at the reply that has gone.
        QObject::connect(reply, &QObject::destroyed, &scope, [&] {
            gap.stop();
            total.stop();
        });
        gap.start(bounds.gapMs);
        total.start(bounds.totalMs);
        // Bytes that arrived before this call.
        take();
        co_await qCoro(reply, &QNetworkReply::finished);
    }
    take();
    co_return body;
}

} // namespace fenx
