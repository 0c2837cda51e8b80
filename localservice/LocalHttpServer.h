#pragma once

#include "HttpAnswer.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerRequest>
#include <QPointer>
#include <functional>

class QTcpSocket;

namespace localservice {

// The HTTP server of the service: a handler that answers on the connection itself (streams, cut
// connections), then exact-path GET routes whose answers are computed at once, with the misbehaviour
// switches applied to every such route the same way. Unknown paths get 404.
class LocalHttpServer final : public QAbstractHttpServer {
public:
    using Handler = std::function<HttpAnswer(const QHttpServerRequest&)>;
    // The answer a route gives when a test asks for a failure status.
    using FailureBody = std::function<HttpAnswer(int status)>;

    // Takes a request and answers it on its connection, or declines it with false.
    using ConnectionHandler = std::function<bool(const QHttpServerRequest&, QTcpSocket*)>;
    void setConnectionHandler(ConnectionHandler handler);

    // Serves GET path (the query string aside) with handler.
    void get(const QString& path, Handler handler, FailureBody failure);

    // Writes answer now, or after delayMs unless the client has hung up by then.
    static void respond(QHttpServerResponder&& responder, const HttpAnswer& answer, int delayMs,
                        QPointer<QTcpSocket> connection);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        Handler handler;
        FailureBody failure;
    };
    ConnectionHandler m_connectionHandler;
    QHash<QString, Route> m_getRoutes;
};

} // namespace localservice
