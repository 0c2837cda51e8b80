/*
 * Each connection gathers bytes in serve() until a request is complete, then play() writes the
 * chosen steps one after another, each from its own timer. Everything runs on the event loop, so a
 * test must keep that loop turning while it waits for an answer. The script or responder is looked
 * up when a request is complete and has to be set by then. The static helpers build the usual
 * answers, either a chunked event stream or JSON with a known length.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace fenx::test {

// A loopback HTTP server that answers every request with a script of raw writes, so a test controls
// each byte and each pause: the head may come late or never, events may be cut anywhere, the connection
// may stall or drop. It records the requests it received.
class ScriptedHttpServer : public QObject {
public:
    struct Step {
        // Waited before the bytes are written, counted from the end of the previous step.
        int delayMs = 0;
        QByteArray bytes;
        bool close = false; // close the connection after this step's bytes (they are still delivered)
        bool reset = false; // drop the connection abruptly after this step's bytes
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    ScriptedHttpServer()
    {
        // Port 0 lets the system pick a free port, so baseUrl() is only known after this call.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    void setScript(QList<Step> steps) { m_script = std::move(steps); }
    // Chooses the script per request instead (a fake backend with routes).
    void setResponder(std::function<QList<Step>(const Request&)> responder)
    {
        // Once set, the responder takes precedence over the script.
        m_responder = std::move(responder);
    }
    const QList<Request>& requests() const { return m_requests; }

    // A complete chunked event-stream answer: the head, each event as its own chunk, then the end.
    static QList<Step> streamScript(const QList<QByteArray>& events, int delayMs = 0)
    {
        QList<Step> steps{{0, head(200, "text/event-stream")}};
        for (const QByteArray& event : events)
            steps.append({delayMs, chunk(event)});
        // The zero-length chunk ends the body; no step here closes the connection.
        steps.append({0, "0\r\n\r\n"});
        return steps;
    }
    static QByteArray head(int status, const QByteArray& type)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
               "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    }
    static QByteArray chunk(const QByteArray& data)
    {
        // Chunk sizes are hexadecimal: 26 bytes are announced as "1a". Empty data would come out
        // as the closing chunk and end the body early.
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }
    static QByteArray contentEvent(const QString& text)
    {
        QByteArray escaped = text.toUtf8();
        // Backslashes go first; otherwise those added for quotes and newlines would be doubled in
        // turn.
        escaped.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
        return "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + escaped + "\"}}]}\n\n";
    }
    static QList<Step> plainAnswer(int status, const QByteArray& body)
    {
        return {{0,
                 "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                     body,
                 true}};
    }

private:
    void serve(QTcpSocket* socket)
    {
        // Lives as long as the connection, because a request may arrive over several readyRead
        // signals; the disconnected handler frees it.
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            // Splitting at the newline leaves a carriage return on each line, which trimmed()
            // removes.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // With the blank line at 50 and a length of 20, nothing happens until 74 bytes are in.
            // Without a content-length header the body counts as empty.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            // The next request on this connection starts from an empty buffer. Bytes beyond the
            // body go too, so a client must wait for its answer before sending another request.
            buffer->clear();
            // Recorded before answering, so even a request that gets no answer can be checked.
            m_requests.append(request);
            play(socket, m_responder ? m_responder(request) : m_script, 0);
        });
    }

    void play(QTcpSocket* socket, QList<Step> script, int index)
    {
        // The client may go away during a delay and the socket be deleted; the guarded pointer
        // then turns null and the script stops.
        QPointer<QTcpSocket> alive(socket);
        // Running out of steps leaves the connection open, which is how a script stalls; an empty
        // script never answers.
        if (index >= script.size())
            return;
        const Step step = script[index];
        // The script is captured by value, so setting another one affects later requests, not this
        // answer.
        QTimer::singleShot(step.delayMs, this, [this, alive, script, step, index] {
            if (!alive || alive->state() != QAbstractSocket::ConnectedState)
                return;
            alive->write(step.bytes);
            alive->flush();
            if (step.reset) {
                // abort() discards unsent bytes, so they are given up to a second to leave first.
                // Reset is tested before close and wins when both are set.
                alive->waitForBytesWritten(1000);
                alive->abort();
                return;
            }
            if (step.close) {
                // Unlike abort(), this sends the pending bytes before closing.
                alive->disconnectFromHost();
                return;
            }
            play(alive, script, index + 1);
        });
    }

    QTcpServer m_server;
    QList<Step> m_script;
    std::function<QList<Step>(const Request&)> m_responder;
    QList<Request> m_requests;
};

} // namespace fenx::test
