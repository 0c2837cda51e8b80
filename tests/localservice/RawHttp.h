#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>

namespace fenx::test {

// An HTTP/1.1 answer read byte for byte, with the chunks of a chunked body as the server wrote them.
struct RawResponse {
    int status = 0;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QList<QByteArray> chunks;
    QByteArray body;       // the chunks joined, or the whole body
    bool complete = false; // the body ended properly (terminating chunk or full length)

    QByteArray header(const QByteArray& name) const { return headers.value(name); }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Reads what the server wrote so far into a response.
inline RawResponse parseResponse(const QByteArray& bytes)
{
    RawResponse response;
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return response;
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    response.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            response.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                    lines[i].mid(colon + 1).trimmed());
    }
    const QByteArray rest = bytes.mid(headEnd + 4);
    if (response.header("transfer-encoding") != "chunked") {
        response.body = rest;
        response.complete = rest.size() == response.header("content-length").toLongLong();
        return response;
    }
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = rest.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        const qsizetype size = rest.mid(at, lineEnd - at).toLongLong(&ok, 16);
        if (!ok || rest.size() < lineEnd + 2 + size + 2)
            break;
        if (size == 0) {
            response.complete = true;
            break;
        }
        response.chunks.append(rest.mid(lineEnd + 2, size));
        response.body += response.chunks.last();
        at = lineEnd + 2 + size + 2;
    }
    return response;
}

// One request on its own connection, read with plain blocking socket calls.
class RawClient {
public:
    explicit RawClient(quint16 port) { m_socket.connectToHost(QStringLiteral("127.0.0.1"), port); }

    void send(const QByteArray& method, const QByteArray& path, const QList<QByteArray>& headers = {},
              const QByteArray& body = {})
    {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const QByteArray& header : headers)
            request += header + "\r\n";
        if (method != "GET")
            request +=
                "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n";
        request += "\r\n" + body;
        sendRaw(request);
    }

    // Writes a request exactly as given, every header line the caller's.
    void sendRaw(const QByteArray& request)
    {
        m_socket.waitForConnected(5000);
        m_socket.write(request);
        m_socket.waitForBytesWritten(5000);
    }

    // Waits at most ms for more bytes; true when some arrived.
    bool waitForMore(int ms)
    {
        const qsizetype before = m_received.size();
        if (m_socket.bytesAvailable() == 0 && m_socket.state() == QAbstractSocket::ConnectedState)
            m_socket.waitForReadyRead(ms);
        m_received += m_socket.readAll();
        return m_received.size() > before;
    }

    // Reads until the answer is complete or the server closes the connection (when it cuts the answer
    // off), or until ms have passed.
    RawResponse readToEnd(int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < ms &&
               !looksComplete())
            waitForMore(100);
        m_received += m_socket.readAll();
        m_closed = m_socket.state() != QAbstractSocket::ConnectedState;
        return parseResponse(m_received);
    }

    // Reads until `part` has arrived, at most ms.
    bool readUntil(const QByteArray& part, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_received.contains(part) && timer.elapsed() < ms &&
               m_socket.state() == QAbstractSocket::ConnectedState)
            waitForMore(100);
        return m_received.contains(part);
    }

    void hangUp() { m_socket.abort(); }

    const QByteArray& received() const { return m_received; }
    bool closedByServer() const { return m_closed; }

private:
    // Parses only what may be a complete answer: a long stream would otherwise be parsed again and again.
    bool looksComplete() const
    {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        const bool chunked = m_received.left(headEnd).toLower().contains("transfer-encoding: chunked");
        return (!chunked || m_received.endsWith("0\r\n\r\n")) && parseResponse(m_received).complete;
    }

    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_closed = false;
};

// The data of each server-sent event of a body as a standard reader sees it: CRLF, CR or LF line ends,
// "data:" with or without the space, comment lines skipped, several data lines joined by "\n".
inline QList<QByteArray> eventData(QByteArray body)
{
    body.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> events;
    QByteArray data;
    bool hasData = false;
    for (const QByteArray& line : body.split('\n')) {
        if (line.isEmpty()) {
            if (hasData)
                events.append(data);
            data.clear();
            hasData = false;
        } else if (line.startsWith("data:")) {
            const QByteArray value = line.mid(line.startsWith("data: ") ? 6 : 5);
            data = hasData ? data + '\n' + value : value;
            hasData = true;
        }
    }
    return events;
}

} // namespace fenx::test
