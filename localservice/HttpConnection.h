#pragma once

#include "HttpAnswer.h"
#include "WritePlan.h"

#include <QList>
#include <QObject>
#include <functional>

class QTcpSocket;

namespace localservice {

// One answer written straight onto the request's connection, byte for byte, so that an answer can
// stream, pause, and be cut off. It lives as a child of the connection and goes away once the answer
// is complete or the client has hung up; nothing is written after the client has gone.
class HttpConnection final : public QObject {
public:
    // closeAfter: close the connection once the answer is complete (the client sent "Connection: close").
    HttpConnection(QTcpSocket* socket, bool closeAfter);

    bool isOpen() const;
    // Runs `then` after ms milliseconds, unless the client hangs up first.
    void after(int ms, std::function<void()> then);

    // A whole answer with its length; the answer is then complete.
    void answer(const HttpAnswer& answer);

    // A chunked answer: the head, its chunks, then either its end or a cut without the end.
    void writeHead(int status, const QByteArray& contentType);
    void writeChunk(const QByteArray& bytes);
    void end();
    void cut();
    // Writes the steps' chunks with their pauses, then ends the answer or cuts it as the last step says.
    void play(QList<StreamStep> steps);

private:
    QTcpSocket* socket() const;
    void write(const QByteArray& bytes);
    void playNext();
    void complete();

    bool m_closeAfter;
    QList<StreamStep> m_steps;
    qsizetype m_next = 0;
};

} // namespace localservice
