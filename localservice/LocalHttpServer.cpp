#include "LocalHttpServer.h"

#include "Misbehaviour.h"

#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace localservice {

namespace {

// Passes on status, type and body; answer.headers is not written on this path.
void write(QHttpServerResponder& responder, const HttpAnswer& answer)
{
    responder.write(answer.body, answer.contentType,
                    static_cast<QHttpServerResponder::StatusCode>(answer.status));
}

} // namespace

void LocalHttpServer::setConnectionHandler(ConnectionHandler handler)
{
    m_connectionHandler = std::move(handler);
}

void LocalHttpServer::get(const QString& path, Handler handler, FailureBody failure)
{
    // Registering the same path again replaces the earlier route.
    m_getRoutes.insert(path, Route{std::move(handler), std::move(failure)});
}

bool LocalHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (const auto target = redirectTarget(request)) {
        // The redirect ends its connection: a request sent again on it now and then failed between
        // Qt's client and this server.
        makeResponder(request, socket)
            .write(
                QByteArray(),
                {{"Content-Type", "text/plain"}, {"Connection", "close"}, {"Location", target->toEncoded()}},
                QHttpServerResponder::StatusCode::TemporaryRedirect);
        return true;
    }
    if (m_connectionHandler && m_connectionHandler(request, socket))
        return true;
    if (request.method() != QHttpServerRequest::Method::Get)
        return false;
    const auto route = m_getRoutes.constFind(request.url().path());
    if (route == m_getRoutes.constEnd())
        return false;
    const Misbehaviour misbehaviour = Misbehaviour::of(request);
    const HttpAnswer answer =
        misbehaviour.failStatus ? route->failure(*misbehaviour.failStatus) : route->handler(request);
    respond(makeResponder(request, socket), answer, misbehaviour.delayMs, socket);
    return true;
}

void LocalHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    write(responder, HttpAnswer::text(404, "not found"));
}

void LocalHttpServer::respond(QHttpServerResponder&& responder, const HttpAnswer& answer, int delayMs,
                              QPointer<QTcpSocket> connection)
{
    if (delayMs <= 0) {
        write(responder, answer);
        return;
    }
    // A responder writes to its connection without checking it, and a connection the client has hung
    // up on is deleted; so a delayed answer is written only while the connection still stands.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The answer is captured by copy because the caller's object is gone when the timer fires. The
    // QPointer turns null if the socket has been deleted meanwhile.
    QTimer::singleShot(delayMs, [held, answer, connection] {
        if (connection && connection->state() == QAbstractSocket::ConnectedState)
            write(*held, answer);
    });
}

} // namespace localservice
