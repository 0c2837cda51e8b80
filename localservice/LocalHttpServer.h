#pragma once

#include "HttpAnswer.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerRequest>
#include <QPointer>
#include <functional>

class QTcpSocket;

namespace localservice {

// The HTTP server of the service: exact-path routes whose answers are computed at once, with the
// misbehaviour switches applied to every route the same way. Unknown paths get 404.
class LocalHttpServer final : public QAbstractHttpServer {
public:
    using Handler = std::function<HttpAnswer(const QHttpServerRequest&)>;
    // The answer a route gives when a test asks for a failure status.
    using FailureBody = std::function<HttpAnswer(int status)>;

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
    QHash<QString, Route> m_getRoutes;
};

} // namespace localservice
