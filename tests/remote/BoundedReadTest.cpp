/*
 * Checks that readBounded ends a network read either with the whole body or at the first bound it
 * meets: size, silence between bytes, or total time. One table runs a scripted answer per case
 * against a local server and compares the reason, the message and the bytes kept. A second test
 * deletes the reply in the middle of a read.
 */
#include "remote/BoundedRead.h"
#include "support/ScriptedHttpServer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>
#include <memory>

using namespace fenx;
using fenx::test::ScriptedHttpServer;
using Step = ScriptedHttpServer::Step;
using Exceeded = BoundedBody::Exceeded;

TEST(BoundedRead, AnAnswerEndsWholeOrAtItsFirstBound)
{
    const QByteArray head = ScriptedHttpServer::head(200, "application/json");
    // A step is a delay in milliseconds and the bytes sent after it. Thirty seconds is far beyond
    // the 200 ms gap allowed where this step is used.
    const Step stall{30000, "0\r\n\r\n"};
    // Neither list has a closing zero-length chunk. The endless one holds 600 chunks of 64 KB,
    // about 37 MB against a limit of at most 1 MB. The drip sends a byte every 50 ms, inside its
    // 2000 ms gap but past its 500 ms total.
    QList<Step> endless{{0, head}};
    QList<Step> drip{{0, head}};
    for (int i = 0; i < 600; ++i) {
        endless.append({0, ScriptedHttpServer::chunk(QByteArray(64 * 1024, 'x'))});
        drip.append({50, ScriptedHttpServer::chunk("x")});
    }
    const struct {
        const char* name;
        QList<Step> script;
        // Given as maximum bytes, longest gap in milliseconds, total time in milliseconds.
        ReadBounds bounds;
        Exceeded exceeded;
        QByteArray body;
        QString failure;
    } cases[] = {
        {"an answer within its bounds",
         ScriptedHttpServer::plainAnswer(200, "{\"ok\":true}"),
         {1024, 2000, 30000},
         Exceeded::None,
         "{\"ok\":true}",
         {}},
        {"an answer of just the size",
         ScriptedHttpServer::plainAnswer(200, QByteArray(1024, 'x')),
         {1024, 2000, 30000},
         Exceeded::None,
         QByteArray(1024, 'x'),
         {}},
        {"an oversized answer",
         ScriptedHttpServer::plainAnswer(200, QByteArray(2 * 1024 * 1024, 'x')),
         {1024 * 1024, 30000, 30000},
         Exceeded::Size,
         {},
         QStringLiteral("服务器返回的内容超过 1 MB，已停止接收")},
        {"an answer that never ends",
         endless,
         {64 * 1024, 30000, 30000},
         Exceeded::Size,
         {},
         QStringLiteral("服务器返回的内容超过 64 KB，已停止接收")},
        {"an error answer that never ends",
         [&] {
             // Same endless body behind a 500 status, so that error answers are held to the size
             // bound too.
             QList<Step> steps = endless;
             steps[0].bytes = ScriptedHttpServer::head(500, "text/html");
             return steps;
         }(),
         {1024 * 1024, 30000, 30000},
         Exceeded::Size,
         {},
         QStringLiteral("服务器返回的内容超过 1 MB，已停止接收")},
        {"no head at all",
         {stall},
         {1024, 200, 30000},
         Exceeded::Gap,
         {},
         QStringLiteral("服务器 0.2 秒没有响应，已停止接收")},
        {"a pause after the first bytes",
         {{0, head}, {0, ScriptedHttpServer::chunk("{")}, stall},
         {1024, 200, 30000},
         Exceeded::Gap,
         "{",
         QStringLiteral("服务器 0.2 秒没有响应，已停止接收")},
        {"a drip past the whole time",
         drip,
         {1024 * 1024, 2000, 500},
         Exceeded::Total,
         {},
         QStringLiteral("服务器 0.5 秒内没有完成响应，已停止接收")},
    };
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        server.setScript(c.script);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(server.baseUrl() + "/x"))));
        const BoundedBody body = QCoro::waitFor(readBounded(reply.get(), c.bounds));
        EXPECT_EQ(body.exceeded, c.exceeded);
        EXPECT_EQ(body.failure, c.failure);
        EXPECT_LE(body.bytes.size(), c.bounds.maxBytes);
        // How much had arrived at a size or total bound depends on timing, so the bytes are
        // compared just for complete answers and for cases that name them.
        if (c.exceeded == Exceeded::None || !c.body.isEmpty()) {
            EXPECT_EQ(body.bytes, c.body);
        }
        // Past a bound the request is given up (unless it ended meanwhile): no reply is left running.
        EXPECT_TRUE(reply->isFinished());
    }
}

// Quitting deletes the network manager and with it the replies still being read. The read stays where
// it is, with its bounds quiet: none of them looks at the reply that has gone.
TEST(BoundedRead, AReplyDeletedWithItsManagerLeavesTheReadQuiet)
{
    ScriptedHttpServer server;
    server.setScript({{30000, "0\r\n\r\n"}});
    auto network = std::make_unique<QNetworkAccessManager>();
    // Kept as a raw pointer because the manager owns the reply and deletes it below. A second
    // owner would delete it twice.
    QNetworkReply* reply = network->get(QNetworkRequest(QUrl(server.baseUrl() + "/x")));
    // Both bounds are due at the next turn of the event loop.
    QCoro::Task<BoundedBody> read = readBounded(reply, {1024, 0, 0});
    network.reset();
    // Gives both due bounds the chance to fire after the reply is gone.
    QCoreApplication::processEvents();
    // The read neither completes nor reports a bound; it stays suspended.
    EXPECT_FALSE(read.isReady());
}
