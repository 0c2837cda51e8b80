#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace localservice {

class HttpConnection;
struct ApiRequest;

// A real OpenAI-compatible endpoint that answers in place of the local responder, from
// <data>/upstream.json: {"baseUrl": "https://host[/prefix]", "apiKey": "sk-…"}.
struct Upstream {
    QString baseUrl;
    QString apiKey;

    // Nothing when the file does not exist; *problem is set when it exists but is not usable.
    static std::optional<Upstream> load(const QString& dataDir, QString* problem);
};

// Forwards one request to the upstream with the upstream's key in place of the client's, and relays
// the answer's status, type and bytes as they arrive. A cut upstream answer is cut here too; an
// upstream that cannot be reached is a 502. Lives as a child of the connection, so a client that
// hangs up aborts the upstream request.
class UpstreamRelay final : public QObject {
public:
    static void start(QNetworkAccessManager& network, const Upstream& upstream, const ApiRequest& request,
                      HttpConnection* connection);

private:
    UpstreamRelay(QNetworkReply* reply, HttpConnection* connection);
    ~UpstreamRelay() override;

    void relayHead();
    void relayBytes();
    void finish();

    QPointer<QNetworkReply> m_reply;
    HttpConnection* m_connection;
    bool m_headWritten = false;
};

} // namespace localservice
