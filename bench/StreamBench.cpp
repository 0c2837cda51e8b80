// How the streaming client's cost grows with the length of an answer, and what it adds to merely
// reading the bytes. The answers come from a copy of this program serving them on loopback, so the
// CPU time measured here is the client's alone.
#include "BenchFigures.h"
#include "chat/OpenAiRepository.h"
#include "remote/Services.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>

using namespace fenx;

namespace {

// The size is in hex: 26 bytes are announced as "1a". Empty data would produce the terminating
// chunk and cut the answer short, so callers must pass at least one byte.
QByteArray chunk(const QByteArray& data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// The answer of `events` content events, as a chunked event stream in writes of about 16 KiB.
QByteArray answerBytes(int events)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n"
                     "Connection: close\r\n\r\n";
    // The opening event carries the role and empty content, so it adds nothing to the length that
    // streamed() checks.
    QByteArray pending =
        "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
        "\"delta\":{\"role\":\"assistant\",\"content\":\"\"},\"finish_reason\":null}]}\n\n";
    for (int i = 0; i < events; ++i) {
        // Each event adds three characters, such as "字7b", so 2000 events make 6000 characters.
        // The check in streamed() multiplies by the same three.
        pending +=
            "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
            "\"delta\":{\"content\":\"字" +
            QByteArray::number(i % 10) + "b\"},\"finish_reason\":null}]}\n\n";
        if (pending.size() > 16 * 1024) {
            out += chunk(pending);
            pending.clear();
        }
    }
    // Whatever stayed below the threshold leaves together with the end mark, so this last chunk is
    // never empty.
    pending += "data: [DONE]\n\n";
    out += chunk(pending) + "0\r\n\r\n";
    return out;
}

// Serves each request on its path "/<events>/…" with that many events.
int serve()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Port 0 lets the system pick a free port, and this line tells the parent which. It must be
    // flushed, since output to a pipe is buffered and the parent waits for it.
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        // Collects the request over several reads, as the headers may arrive in pieces. It belongs
        // to the connection and is freed when the socket disconnects.
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n") || request->isEmpty())
                return;
            // "POST /2000/v1/chat/completions" splits at the slashes into "POST ", "2000", "v1"
            // and so on, so piece 1 is the count. A missing or non-numeric piece gives 0 events.
            const int events = request->split('/').value(1).toInt();
            socket->write(answerBytes(events));
            // Closes only after the pending bytes have been written, so a long answer is not cut
            // off.
            socket->disconnectFromHost();
            request->clear();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
            delete request;
            socket->deleteLater();
        });
    });
    return QCoreApplication::exec();
}

// The URL is taken by value because a coroutine keeps its own copy across the suspension. The
// network manager is only referenced and must outlive the task.
QCoro::Task<> readRaw(QNetworkAccessManager& network, QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network.post(request, QByteArrayLiteral("{}"));
    qint64 total = 0;
    // Drains the reply as the data arrives, so the baseline covers reading without any parsing.
    // The counter lives in the coroutine's frame, which stays alive while the reply is awaited.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, &total] { total += reply->readAll().size(); });
    co_await reply;
    total += reply->readAll().size();
    reply->deleteLater();
    if (total == 0)
        std::fprintf(stderr, "no bytes read\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Must come before the process is started below, or the copy would start a copy of itself in
    // turn.
    if (argc > 1 && QByteArray(argv[1]) == "--serve")
        return serve();

    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    // Blocks until the child has printed its port. The base address is built from that line, so no
    // request can be made earlier.
    server.waitForReadyRead(10000);
    const QString base =
        QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(server.readLine()).trimmed());

    Services services;
    OpenAiRepository repository{services};
    nlohmann::ordered_json context =
        nlohmann::ordered_json::array({{{"role", "user"}, {"content", "写一篇长文"}}});
    auto streamed = [&](int events) {
        qint64 updates = 0;
        auto task = repository.chatStream(
            OpenAiConfig{}, {}, [&updates](const OpenAiAnswer&) { ++updates; }, context,
            base + QStringLiteral("/%1").arg(events), QStringLiteral("sk-bench"), false, false, false);
        const OpenAiAnswer answer = QCoro::waitFor(task);
        // A truncated answer would make the client look cheap, so a result under three characters
        // per event is reported.
        if (answer.showResult.size() < events * 3)
            std::fprintf(stderr, "short answer: %lld characters\n",
                         static_cast<long long>(answer.showResult.size()));
    };
    QNetworkAccessManager network;
    auto raw = [&](int events) {
        QCoro::waitFor(readRaw(network, QUrl(base + QStringLiteral("/%1/v1/chat/completions").arg(events))));
    };

    constexpr int kShort = 2000;
    constexpr int kLong = 20000;
    streamed(kShort); // warm up connections and caches
    const double shortRun = bench::bestCpuSeconds([&] { streamed(kShort); }, 5);
    const double longRun = bench::bestCpuSeconds([&] { streamed(kLong); }, 5);
    const double rawLong = bench::bestCpuSeconds([&] { raw(kLong); }, 5);

    std::printf("stream: %d events %.1f ms, %d events %.1f ms, raw read %.1f ms\n", kShort, shortRun * 1e3,
                kLong, longRun * 1e3, rawLong * 1e3);
    // Compares the cost per event at both lengths. Linear cost gives about 1, while quadratic cost
    // would give about 10, as the long answer has ten times the events. With 10 ms for 2000 and
    // 120 ms for 20000, the figure is 1.2.
    bench::printFigure("stream.per_event_growth", (longRun / kLong) / (shortRun / kShort), "<=", 1.3);
    bench::printFigure("stream.vs_raw_read", longRun / rawLong, "<=", 3);
    // The child sits in its event loop and does not quit by itself, so it is killed and then
    // waited for before the QProcess is destroyed.
    server.kill();
    server.waitForFinished();
    return 0;
}
