// Whether storing messages blocks the UI: 10,000 messages are stored one by one, each from its own
// event-loop turn, while an answer streams in; the longest gap between two turns of the loop is the
// stall a user would feel.
#include "BenchFigures.h"
#include "StallMeter.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Services.h"
#include "storage/LocalDb.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

using namespace fenx;

namespace {

constexpr int kMessages = 10000;

// The size goes in hexadecimal, as HTTP chunked framing asks: the 14 bytes of "data: [DONE]\n\n"
// get the size line "e". Empty data gives "0\r\n\r\n", the chunk that ends the body.
QByteArray chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// Serves one endless-looking answer: an event every 5 ms until told to stop.
class SlowAnswer : public QObject {
public:
    SlowAnswer()
    {
        // Without a port given, the system picks a free one; origin() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The blank line ends the request's headers. Once m_socket is set, later bytes are
                // read and dropped, so the response head is written once and one request is
                // served.
                if (!socket->readAll().contains("\r\n\r\n") || m_socket)
                    return;
                m_socket = socket;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: "
                              "chunked\r\n\r\n");
                m_timer.start(5);
            });
        });
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_socket)
                m_socket->write(
                    chunk("data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"字\"}}]}\n\n"));
        });
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void finish()
    {
        // Stopped first, so that no event follows the closing chunk.
        m_timer.stop();
        if (m_socket) {
            m_socket->write(chunk("data: [DONE]\n\n") + chunk(QByteArray()));
            // Closes only after the bytes still queued have been written.
            m_socket->disconnectFromHost();
        }
    }

private:
    QTcpServer m_server;
    QTimer m_timer;
    QTcpSocket* m_socket = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Services services;
    bench::prepareQuietRun(services);

    QTemporaryDir dir;
    services.database.openDb(dir.filePath(QStringLiteral("fenx.db")));
    AppWriterRepository appWriter{services};
    AiChatBloc chat(services, appWriter);
    QCoro::waitFor(chat.init());

    SlowAnswer answer;
    OpenAiRepository::OnUpdate onUpdate = [](const OpenAiAnswer&) {};
    const nlohmann::ordered_json contextList =
        nlohmann::ordered_json::parse(R"([{"role":"user","content":"讲一个很长的故事"}])");
    // Held and not awaited yet, so that the storing below overlaps with the stream.
    auto streaming = chat.openAi().chatStream(OpenAiConfig{}, {}, onUpdate, contextList, answer.origin(),
                                              QStringLiteral("sk-bench"), false, false, false);

    bench::StallMeter meter;
    int stored = 0;
    QTimer storing;
    QObject::connect(&storing, &QTimer::timeout, [&] {
        chat.lastMessageSave(Message::ask(QStringLiteral("第 %1 条消息").arg(stored)));
        // Messages are numbered from 0, so the count reaches kMessages just after number 9999 is
        // stored. Ending the answer here is what lets the wait below return.
        if (++stored == kMessages) {
            storing.stop();
            answer.finish();
        }
    });
    meter.start();
    // An interval of 0 fires once per turn of the loop, leaving room between two messages for the
    // sockets and the meter; a plain loop over the messages would count as one long gap.
    storing.start(0);
    // Runs the event loop that drives the server, the storing and the meter alike, until the
    // stream has ended.
    QCoro::waitFor(streaming);
    meter.stop();
    bench::printFigure("store.max_stall_ms", meter.longestMs(), "<", 16);
    // Closed by hand because dir, declared after services, is destroyed first and takes the
    // database's folder with it.
    services.database.closeDb();
    return 0;
}
