#include "remote/RequestChange.h"

#include "remote/BoundedRead.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"
#include "util/SecretSafeUrl.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace fenx {

namespace {

constexpr int kTimeOutMs = 15000;
// Qt's transfer time-out starts again whenever bytes move, so a slow trickle needs a separate
// limit on the whole read.
constexpr int kTotalTimeOutMs = 30000;
// The coroutine may resume inside one of the reply's own signals, where deleting it at once would
// be unsafe.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QUrl fenxInitUrl(const DeploymentSettings& settings)
{
    QUrl url(settings.remoteConfigHost() + QStringLiteral("/1.1/classes/FenxInit"));
    // The braces, quotes, colon and space are escaped, giving %7B%22type%22%3A%201%7D; StrictMode
    // then takes the text as already encoded.
    const QByteArray where = QUrl::toPercentEncoding(QStringLiteral("{\"type\": 1}"));
    url.setQuery(QStringLiteral("where=") + QString::fromLatin1(where), QUrl::StrictMode);
    return url;
}

// None makes the caller stop, whereas an empty text would let it go on to afterLoad.
std::optional<QString> cachedOrNone(const QString& cached)
{
    if (cached.isEmpty())
        return std::nullopt;
    return cached;
}

} // namespace

std::optional<QString> initJsonOf(const QByteArray& body)
{
    const auto json = readPeerJson(body, "remote config: the answer");
    if (!json.is_object())
        return std::nullopt;
    const auto results = json.find("results");
    // The order matters: front() on an empty array is undefined, so emptiness is tested first.
    if (results == json.end() || !results->is_array() || results->empty() || !results->front().is_object())
        return std::nullopt;
    const auto initJson = results->front().find("InitJson");
    if (initJson == results->front().end() || !initJson->is_string())
        return std::nullopt;
    QString text = QString::fromStdString(initJson->get<std::string>());
    // Only real line feeds go; a backslash followed by n is two other characters and stays.
    text.remove(QLatin1Char('\n'));
    return text;
}

RequestChange::RequestChange(Services& services)
    : m_services(&services)
{}

QCoro::Task<std::optional<QString>> RequestChange::initRequest()
{
    // Everything used after a suspension lives in this frame or is checked for.
    const QPointer<Services> services = m_services;
    if (!services)
        co_return std::nullopt;
    const AppContext& context = *services;
    const std::shared_ptr<Preferences> preferences = context.platform.preferences;
    const QString cached = preferences->getString(prefkeys::kRemoteConfig).value_or(QString());

    const QUrl url = fenxInitUrl(context.settings);
    if (!maySendSecrets(url)) {
        qWarning().noquote() << "remote config:" << insecureUrlError(url);
        co_return cachedOrNone(cached);
    }
    QNetworkRequest request = secretRequest(url);
    request.setRawHeader("X-LC-Id", context.settings.leanCloudAppId().toUtf8());
    request.setRawHeader("X-LC-Key", context.settings.leanCloudAppKey().toUtf8());
    request.setTransferTimeout(kTimeOutMs);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(services->network.get(request));
    const BoundedBody body =
        co_await readBounded(reply.get(), {kMaxJsonAnswerBytes, kTimeOutMs, kTotalTimeOutMs});
    if (!services) {
        // The network access manager took its replies with it.
        static_cast<void>(reply.release());
        co_return std::nullopt;
    }
    if (!body.ok()) {
        qWarning().noquote() << "remote config: the request failed:" << body.failure;
        co_return cachedOrNone(cached);
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        qWarning().noquote() << "remote config: the service answered" << status.toInt()
                             << "- using the cached record";
        co_return cached;
    }
    if (!status.isValid() || reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "remote config: the request failed:" << reply->errorString();
        co_return cachedOrNone(cached);
    }
    std::optional<QString> text = initJsonOf(body.bytes);
    if (!text) {
        qWarning().noquote() << "remote config: the answer carries no record";
        co_return cachedOrNone(cached);
    }
    preferences->setString(prefkeys::kRemoteConfig, *text);
    if (services)
        services->remote.fetchedFromLeanCloud = true;
    co_return text;
}

} // namespace fenx
