#pragma once

#include "ServiceKeys.h"

#include <QNetworkAccessManager>
#include <QString>
#include <functional>

class QHttpServerRequest;
class QTcpSocket;

namespace localservice {

class HttpConnection;
struct ApiRequest;
struct RequestModes;

// The OpenAI-compatible endpoint and the web search, under any "/security" and "/mode/<modes>" prefix:
//   POST /v1/chat/completions  streamed (server-sent events) or whole
//   POST /v1/completions       the legacy completion
//   GET  /search?q=&max_results=
// Chat and completion check the bearer key against keys.json, then answer from the local responder
// or, when <data>/upstream.json names one, from the upstream endpoint. Each of them adds a line
// {"path", "model"} to <data>/requests.log.
class OpenAiRoutes {
public:
    OpenAiRoutes(QString dataDir, std::function<QString()> serviceOrigin);

    // Writes the default key list on first start.
    bool ensureData(QString* problem) const;

    // Answers the request on its connection when it is one of these routes; false otherwise.
    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);

private:
    void answer(const ApiRequest& request, const RequestModes& modes, bool keyAccepted,
                HttpConnection* connection);
    void chat(const ApiRequest& request, const RequestModes& modes, HttpConnection* connection);
    void completion(const ApiRequest& request, const RequestModes& modes, HttpConnection* connection);
    void search(const ApiRequest& request, HttpConnection* connection);

    QString m_dataDir;
    std::function<QString()> m_serviceOrigin;
    ServiceKeys m_keys;
    QNetworkAccessManager m_network;
};

} // namespace localservice
