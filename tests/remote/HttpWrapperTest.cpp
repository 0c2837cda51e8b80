#include "remote/LogsInterceptors.h"
#include "remote/Result.h"
#include "remote/ZHttp.h"

#include "RemoteFixture.h"
#include "support/LocalServiceProcess.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace fenx;

namespace {

// A data type that brings its own toString(), to show that the text form of a result makes use of
// it.
struct Named {
    QString toString() const { return QStringLiteral("Named(x)"); }
};

TEST(Result, OkAndErrorAndTheirTextForm)
{
    const auto ok = Result<int>::ok(5);
    EXPECT_TRUE(ok.status);
    EXPECT_EQ(ok.data, 5);
    EXPECT_EQ(ok.msg, QStringLiteral("请求成功"));
    EXPECT_EQ(ok.toString(), QStringLiteral("RepResult{data: 5, status: true, msg:请求成功}"));

    const auto error = Result<QString>::error(QStringLiteral("网络异常"));
    EXPECT_FALSE(error.status);
    EXPECT_FALSE(error.data.has_value());
    EXPECT_EQ(error.toString(), QStringLiteral("RepResult{data: null, status: false, msg:网络异常}"));

    EXPECT_EQ(Result<QString>::ok(QStringLiteral("abc"), QStringLiteral("好")).toString(),
              QStringLiteral("RepResult{data: abc, status: true, msg:好}"));
    EXPECT_EQ(Result<bool>::ok(false).toString(),
              QStringLiteral("RepResult{data: false, status: true, msg:请求成功}"));
    EXPECT_EQ(Result<Named>::ok(Named{}).toString(),
              QStringLiteral("RepResult{data: Named(x), status: true, msg:请求成功}"));
    EXPECT_EQ(Result<QStringList>::ok({"a", "b"}).toString(),
              QStringLiteral("RepResult{data: QList(a, b), status: true, msg:请求成功}"));
}

// Without an answer body there is only the error line; with one, a second line carries the body
// unchanged.
TEST(LogsInterceptors, FailureLines)
{
    EXPECT_EQ(LogsInterceptors::failureLines(QStringLiteral("Connection refused"), std::nullopt),
              QStringList{QStringLiteral("==========请求异常: Connection refused==========")});
    EXPECT_EQ(LogsInterceptors::failureLines(QStringLiteral("Bad"), QStringLiteral("{\"e\":1}")),
              (QStringList{QStringLiteral("==========请求异常: Bad=========="),
                           QStringLiteral("==========请求异常信息: {\"e\":1}==========")}));
}

// Collects the warnings printed while it lives.
class PrintedLines {
public:
    // Qt has one message handler for the whole process. The former one is kept so that the
    // destructor can put it back, which means that nested collectors would have to end in reverse
    // order.
    PrintedLines() { m_previous = qInstallMessageHandler(&PrintedLines::collect); }
    ~PrintedLines() { qInstallMessageHandler(m_previous); }
    // Static because a message handler is a plain function with no object to write to. The list
    // outlives the collector, so SetUp() empties it before a test.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            lines().append(text);
    }
    QtMessageHandler m_previous;
};

class ZHttpTest : public test::RemoteFixture {
protected:
    void SetUp() override
    {
        PrintedLines::lines().clear();
        QString problem;
        // A failed ASSERT in SetUp() keeps the test body from running, so no test goes on without
        // its service.
        ASSERT_TRUE(service.start(&problem)) << problem.toStdString();
    }

    // Runs the event loop until the reply has finished. deleteLater() only queues the deletion, so
    // the body can still be read here, but the caller must not touch the reply afterwards.
    static QByteArray finish(QNetworkReply* reply)
    {
        QCoro::waitFor(qCoro(reply).waitForFinished());
        reply->deleteLater();
        return reply->readAll();
    }

    QTemporaryDir dir;
    // Declared after dir, whose path it takes, and therefore destroyed before the directory is
    // removed.
    test::LocalServiceProcess service{dir.path()};
};

TEST_F(ZHttpTest, ClientsCarryTheirTimeOuts)
{
    ZHttp http(services.network);
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:9/"));
    const std::pair<ZHttp::Client, int> cases[] = {{ZHttp::Client::Main, 20000},
                                                   {ZHttp::Client::Short, 10000}};
    for (const auto& [client, timeout] : cases) {
        std::unique_ptr<QNetworkReply> reply(http.send(client, "GET", QNetworkRequest(nowhere)));
        EXPECT_EQ(reply->request().transferTimeout(), timeout);
        reply->abort();
    }
    // A request's own time-out stays.
    QNetworkRequest own(nowhere);
    own.setTransferTimeout(1234);
    std::unique_ptr<QNetworkReply> reply(http.send(ZHttp::Client::Main, "GET", own));
    EXPECT_EQ(reply->request().transferTimeout(), 1234);
    reply->abort();
}

TEST_F(ZHttpTest, TheMainClientPrintsFailuresAndPassesTheAnswerOn)
{
    PrintedLines printed;
    QNetworkReply* reply = ZHttp(services.network)
                               .send(ZHttp::Client::Main, "GET",
                                     QNetworkRequest(QUrl(service.origin() + "/health?fenx-fail=500")));
    QCoro::waitFor(qCoro(reply).waitForFinished());
    // Printing peeks at the answer: the caller still reads all of it.
    EXPECT_EQ(reply->readAll(), "failing as asked");
    EXPECT_EQ(PrintedLines::lines(),
              (QStringList{QStringLiteral("==========请求异常: ") + reply->errorString() +
                               QStringLiteral("=========="),
                           QStringLiteral("==========请求异常信息: failing as asked==========")}));
    delete reply;
}

TEST_F(ZHttpTest, TransportFailuresPrintOnlyTheError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    PrintedLines printed;
    QNetworkReply* reply = ZHttp(services.network)
                               .send(ZHttp::Client::Main, "GET",
                                     QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
    finish(reply);
    ASSERT_EQ(PrintedLines::lines().size(), 1);
    EXPECT_TRUE(PrintedLines::lines().first().startsWith(QStringLiteral("==========请求异常: ")));
}

TEST_F(ZHttpTest, SuccessesAndTheShortClientPrintNothing)
{
    PrintedLines printed;
    EXPECT_EQ(
        finish(ZHttp(services.network)
                   .send(ZHttp::Client::Main, "GET", QNetworkRequest(QUrl(service.origin() + "/health")))),
        "ok");
    finish(ZHttp(services.network)
               .send(ZHttp::Client::Short, "GET",
                     QNetworkRequest(QUrl(service.origin() + "/health?fenx-fail=500"))));
    EXPECT_TRUE(PrintedLines::lines().isEmpty()) << PrintedLines::lines().join('\n').toStdString();
}

} // namespace
