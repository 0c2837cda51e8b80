/*
 * Writes one HTTP/1.1 answer by hand onto a socket. An answer goes out either whole through
 * answer(), or as writeHead(), any number of chunks and then end() or cut(); play() drives the
 * chunk part from a list of steps, using timers for the pauses. The object is a child of the
 * socket and schedules its own deletion once the answer is finished or the client disconnects, so
 * callers must not use it after that.
 */
#include "HttpConnection.h"

#include "HttpStatus.h"

#include <QTcpSocket>
#include <QTimer>

namespace localservice {

HttpConnection::HttpConnection(QTcpSocket* socket, bool closeAfter)
    : QObject(socket)
    , m_closeAfter(closeAfter)
{
    // Each write goes out as it is made, so split pieces reach the client as separate packets.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
}

QTcpSocket* HttpConnection::socket() const
{
    // The cast holds because the constructor makes the socket the parent; the object must never be
    // given another one.
    return static_cast<QTcpSocket*>(parent());
}

bool HttpConnection::isOpen() const
{
    return socket()->state() == QAbstractSocket::ConnectedState;
}

void HttpConnection::after(int ms, std::function<void()> then)
{
    // Passing `this` as context drops the timer if the object is deleted first, so `then` cannot
    // run on a dead connection.
    QTimer::singleShot(ms, this, [this, then = std::move(then)] {
        if (isOpen())
            then();
        else
            deleteLater();
    });
}

void HttpConnection::write(const QByteArray& bytes)
{
    if (!isOpen())
        return;
    socket()->write(bytes);
    socket()->flush();
}

void HttpConnection::answer(const HttpAnswer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status);
    // A 204 answer has no body, so neither type nor length.
    if (answer.status != 204)
        head += "\r\nContent-Type: " + answer.contentType +
                "\r\nContent-Length: " + QByteArray::number(answer.body.size());
    for (const auto& [name, value] : answer.headers)
        head += "\r\n" + name + ": " + value;
    head += m_closeAfter ? "\r\nConnection: close" : "\r\nConnection: keep-alive";
    write(head + "\r\n\r\n" + (answer.status == 204 ? QByteArray() : answer.body));
    complete();
}

void HttpConnection::writeHead(int status, const QByteArray& contentType)
{
    write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
          "\r\nContent-Type: " + contentType + "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked" +
          (m_closeAfter ? "\r\nConnection: close" : "\r\nConnection: keep-alive") + "\r\n\r\n");
}

// The size line is hexadecimal: a piece of 26 bytes is announced as "1a".
void HttpConnection::writeChunk(const QByteArray& bytes)
{
    // An empty chunk would end the body.
    if (!bytes.isEmpty())
        write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
}

void HttpConnection::end()
{
    // The zero-length chunk tells the client that the body is complete.
    write("0\r\n\r\n");
    complete();
}

void HttpConnection::cut()
{
    // Closing without the zero-length chunk lets the client see that the body was broken off.
    if (isOpen())
        socket()->disconnectFromHost();
    deleteLater();
}

void HttpConnection::play(QList<StreamStep> steps)
{
    m_steps = std::move(steps);
    m_next = 0;
    playNext();
}

void HttpConnection::playNext()
{
    while (m_next < m_steps.size()) {
        if (!isOpen()) {
            deleteLater();
            return;
        }
        // m_next moves on before anything can return, so a resumed playNext starts at the
        // following step. With pauses of 0, 50 and 0 ms, the first two chunks go out together, the
        // third 50 ms later, and then the end.
        const StreamStep& step = m_steps[m_next++];
        writeChunk(step.bytes);
        // The cut is checked before the pause, so a pause on a cutting step has no effect.
        if (step.cutAfter) {
            cut();
            return;
        }
        if (step.pauseAfterMs > 0) {
            after(step.pauseAfterMs, [this] { playNext(); });
            return;
        }
    }
    end();
}

void HttpConnection::complete()
{
    if (m_closeAfter && isOpen())
        socket()->disconnectFromHost();
    // With keep-alive only this object goes; the socket stays open for the next request.
    deleteLater();
}

} // namespace localservice
