/*
 * Downloads update files from a scripted local server and checks the file on disk, the reported
 * progress and the way a transfer ends. Constructing an UpdateDownload starts the transfer, so a
 * test sets the server's script first and attaches its spies straight afterwards. finish() then
 * runs the event loop until the end is signalled and returns the reported problem, which is empty
 * on success.
 */
#include "support/ScriptedHttpServer.h"
#include "upgrade/UpdateDownload.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

class UpdateDownloadTest : public ::testing::Test {
protected:
    QNetworkAccessManager network;
    ScriptedHttpServer server;
    QTemporaryDir dir;
    // A subfolder that the fixture does not create, so the download starts without it in place.
    QString folder() const { return dir.filePath(QStringLiteral("download")); }

    // The repeating alphabet makes misplaced data visible: the second part of the whole-file test
    // starts at byte 100,000, and 100,000 % 26 = 4, so it must begin with 'e'.
    static QByteArray payload()
    {
        QByteArray bytes;
        for (int i = 0; i < 300'000; ++i)
            bytes.append(char('a' + i % 26));
        return bytes;
    }
    static QByteArray head(qint64 length)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               QByteArray::number(length) + "\r\n\r\n";
    }
    // Waits for the end of a download the spy watches; the problem it reported.
    static QString finish(QSignalSpy& finished)
    {
        // The list is checked first because wait() looks for a new signal and would time out if
        // the end had already come.
        EXPECT_TRUE(!finished.isEmpty() || finished.wait(20'000));
        // The filler text is not empty, so a download that never ends cannot pass for a success.
        return finished.isEmpty() ? QStringLiteral("no end") : finished.first().first().toString();
    }
};

TEST_F(UpdateDownloadTest, AWholeFileArrivesUnderItsNameWithItsProgress)
{
    const QByteArray bytes = payload();
    server.setScript({{0, head(bytes.size())}, {20, bytes.left(100'000)}, {20, bytes.mid(100'000)}});
    UpdateDownload download(network, QUrl(server.baseUrl() + QStringLiteral("/files/Fenx-1.9.0.zip")), folder());
    QSignalSpy progressed(&download, &UpdateDownload::progressed);
    QSignalSpy finished(&download, &UpdateDownload::finished);
    EXPECT_EQ(finish(finished), QString());

    EXPECT_EQ(download.filePath(), QDir(folder()).filePath(QStringLiteral("Fenx-1.9.0.zip")));
    QFile file(download.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    ASSERT_FALSE(progressed.isEmpty());
    EXPECT_EQ(progressed.last().at(0).toLongLong(), bytes.size());
    EXPECT_EQ(progressed.last().at(1).toLongLong(), bytes.size());
}

TEST_F(UpdateDownloadTest, AnUnfinishedTransferLeavesNothingUnderTheName)
{
    const QByteArray bytes = payload();
    struct Case {
        const char* name;
        QList<ScriptedHttpServer::Step> script;
    };
    // The first case announces 300,000 bytes but sends 50,000 before the connection goes; the
    // second gets a complete answer with an error status.
    const Case cases[] = {
        {"a dropped connection", {{0, head(bytes.size())}, {10, bytes.left(50'000), false, true}}},
        {"a refusal", {{0, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setScript(c.script);
        UpdateDownload download(network, QUrl(server.baseUrl() + QStringLiteral("/Fenx.zip")), folder());
        QSignalSpy finished(&download, &UpdateDownload::finished);
        EXPECT_FALSE(finish(finished).isEmpty());
        EXPECT_FALSE(QFile::exists(download.filePath()));
        // Hidden files are included so that a partial file with a dotted name would be found too.
        EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(UpdateDownloadTest, ACancelledTransferEndsAndLeavesNothing)
{
    const QByteArray bytes = payload();
    server.setScript({{0, head(bytes.size())}, {0, bytes.left(10'000)}, {5'000, bytes.mid(10'000)}});
    UpdateDownload download(network, QUrl(server.baseUrl() + QStringLiteral("/Fenx.zip")), folder());
    QSignalSpy finished(&download, &UpdateDownload::finished);
    QTest::qWait(200); // the head and the first bytes are in; the rest is 5 s away
    ASSERT_TRUE(download.isRunning());
    // Cancelling still has to emit finished, or finish() would wait out its 20 seconds.
    download.cancel();
    EXPECT_EQ(finish(finished), QStringLiteral("cancelled"));
    EXPECT_FALSE(QFile::exists(download.filePath()));
}

TEST(UpdateDownloadName, TheAddressLastSegmentOrAPlainName)
{
    // The query is dropped and %20 is decoded to a space. An address without a last segment, or
    // with \"..\" as that segment, gives the plain name instead, as \"..\" would mean the parent
    // folder and not a file.
    EXPECT_EQ(UpdateDownload::fileNameFor(QUrl(QStringLiteral("https://x.cn/a/b/Fenx%201.zip?x=1"))),
              QStringLiteral("Fenx 1.zip"));
    EXPECT_EQ(UpdateDownload::fileNameFor(QUrl(QStringLiteral("https://x.cn/"))), QStringLiteral("update"));
    EXPECT_EQ(UpdateDownload::fileNameFor(QUrl(QStringLiteral("https://x.cn/a/.."))), QStringLiteral("update"));
}

} // namespace
