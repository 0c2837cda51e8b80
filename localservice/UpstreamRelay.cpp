/*
 * Passes a request on to a configured real endpoint and streams the answer back over the client's
 * connection. Upstream::load supplies the endpoint; start posts the request and leaves a relay
 * object behind that is driven by the reply's signals. The head goes out once, before the first
 * bytes, and finish settles how the client's connection ends.
 */
#include "UpstreamRelay.h"

#include "ApiRequest.h"
#include "HttpConnection.h"
#include "JsonText.h"
#include "OpenAiErrors.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace localservice {

std::optional<Upstream> Upstream::load(const QString& dataDir, QString* problem)
{
    QFile file(QDir(dataDir).filePath(QStringLiteral("upstream.json")));
    if (!file.exists())
        return std::nullopt;
    const nlohmann::json values = nlohmann::json::parse(
        file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string(), nullptr, false);
    Upstream upstream{textField(values, "baseUrl"), textField(values, "apiKey")};
    while (upstream.baseUrl.endsWith(QLatin1Char('/')))
        upstream.baseUrl.chop(1);
    const QUrl url(upstream.baseUrl);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty() || upstream.apiKey.isEmpty()) {
        *problem = file.fileName() + QStringLiteral(" needs a \"baseUrl\" (http or https) and an \"apiKey\"");
        return std::nullopt;
    }
    return upstream;
}

void UpstreamRelay::start(QNetworkAccessManager& network, const Upstream& upstream, const ApiRequest& request,
                          HttpConnection* connection)
{
    // A fresh request is built rather than the client's headers copied, so the client's own key
    // does not reach the upstream.
    QNetworkRequest forward(QUrl(upstream.baseUrl + request.path));
    forward.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    forward.setRawHeader("Authorization", "Bearer " + upstream.apiKey.toUtf8());
    forward.setRawHeader("X-Accel-Buffering", "no");
    // Not leaked: the constructor makes the connection its parent, which deletes it.
    new UpstreamRelay(network.post(forward, request.body), connection);
}

UpstreamRelay::UpstreamRelay(QNetworkReply* reply, HttpConnection* connection)
    : QObject(connection)
    , m_reply(reply)
    , m_connection(connection)
{
    connect(reply, &QNetworkReply::readyRead, this, &UpstreamRelay::relayBytes);
    connect(reply, &QNetworkReply::finished, this, &UpstreamRelay::finish);
}

// abort() emits finished synchronously, so the signals are disconnected first; otherwise finish
// would run during destruction and use a connection that may itself be half destroyed. m_reply is
// a QPointer because the network manager owns the reply and may have deleted it earlier.
UpstreamRelay::~UpstreamRelay()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// Called from each relayBytes; the flag keeps the status line from being written twice.
void UpstreamRelay::relayHead()
{
    if (m_headWritten)
        return;
    m_headWritten = true;
    QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    m_connection->writeHead(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            type.isEmpty() ? QByteArrayLiteral("application/json") : type);
}

void UpstreamRelay::relayBytes()
{
    relayHead();
    m_connection->writeChunk(m_reply->readAll());
}

void UpstreamRelay::finish()
{
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QNetworkReply::NetworkError error = m_reply->error();
    // Connection, proxy and protocol failures; the other errors stand for the upstream's own answers.
    const bool broken =
        (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
        (error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure);
    // Without an HTTP status there is nothing to relay, so the client gets a complete 502 answer
    // instead.
    if (!answered) {
        m_connection->answer(openai::forStatus(502, {}, {}));
        return;
    }
    // Drains what is left and also writes the head of an answer without a body, for which
    // readyRead may never have fired. A 404 from the upstream sets an error too, but is a complete
    // answer and ends normally; a connection closed midway is cut.
    relayBytes();
    if (broken)
        m_connection->cut();
    else
        m_connection->end();
}

} // namespace localservice
