/*
 * Drives WebDavClient's listing, upload and download over real HTTP and checks both the result and
 * the exact failure text a user would see. One fixture talks to a local Apache whose folder the
 * tests also fill and inspect on disk; the other plays scripted answers and then examines the
 * requests received. Each test builds a client on the fixture's network manager and blocks in
 * QCoro::waitFor, which keeps the event loop turning while the transfer runs. Local files live in
 * a temporary folder that goes with the test.
 */
#include "remote/WebDavClient.h"

#include "support/ApacheDavServer.h"
#include "support/ScriptedHttpServer.h"
#include "util/SecretSafeUrl.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using test::ApacheDavServer;
using test::ScriptedHttpServer;

// The file is closed when it goes out of scope at the return, so the bytes are flushed before a
// client opens the path. The check is EXPECT because ASSERT cannot be used in a function that
// returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, so comparing it with non-empty expected bytes still
// fails the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorting makes comparisons independent of the order in which the server lists entries. A failed
// listing also yields an empty list here, so callers assert on entries first.
QStringList names(const WebDavList& list)
{
    QStringList names;
    for (const WebDavEntry& entry : list.entries.value_or(QList<WebDavEntry>{}))
        names << entry.name;
    names.sort();
    return names;
}

// Against Debian's Apache httpd with mod_dav, started once for the suite.
class WebDavApache : public ::testing::Test {
protected:
    // Stays null when Apache is not installed and also when it failed to start; SetUp tells the
    // two apart, skipping for the first and failing for the second.
    static inline ApacheDavServer* server = nullptr;

    static void SetUpTestSuite()
    {
        if (!ApacheDavServer::installed())
            return;
        server = new ApacheDavServer;
        QString problem;
        // The pointer is reset before FAIL because FAIL returns at once; the null then stops each
        // test at the assertion in SetUp.
        if (!server->start(&problem)) {
            delete server;
            server = nullptr;
            FAIL() << problem.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, which covers a suite that was skipped.
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!ApacheDavServer::installed())
            GTEST_SKIP() << "apache2 is not installed (scripts/setup installs it)";
        ASSERT_TRUE(server);
        // Each test starts from an empty folder.
        QDir folder(server->folderPath());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            folder.remove(name);
    }

    // The default is the password the server accepts; a test passes another one to be refused.
    WebDavClient client(const QString& password = QString::fromLatin1(ApacheDavServer::kPassword))
    {
        return WebDavClient(network,
                            {server->folderUrl(), QString::fromLatin1(ApacheDavServer::kUser), password});
    }

    QNetworkAccessManager network;
    QTemporaryDir local;
};

TEST_F(WebDavApache, UploadedBackupsAreListedAndComeBackWhole)
{
    WebDavClient dav = client();
    // The first body is far longer than the second (70000 bytes against 29), so a replacement that
    // left the old tail in place would show in the listed size and in the downloaded bytes.
    const QByteArray first(70000, 'a');
    const QByteArray second = QByteArrayLiteral("{\"sessions\":[],\"messages\":[]}");
    const QString name = QStringLiteral("芬铎备份1700000000000.fdbk");
    // A part file an earlier interrupted upload left behind is replaced, not appended to.
    QFile stale(QDir(server->folderPath()).filePath(name + QStringLiteral(".part")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    // Starting from 0, a final 1.0 proves both that progress was reported and that the last report
    // was for the whole file. Capturing by reference is sound because waitFor returns after the
    // upload has ended.
    double lastShare = 0;
    WebDavOutcome sent = QCoro::waitFor(dav.upload(writeFile(local, QStringLiteral("a"), first), name,
                                                   [&](double share) { lastShare = share; }));
    ASSERT_TRUE(sent.ok) << sent.failure.toStdString();
    EXPECT_EQ(lastShare, 1.0);
    // A second upload under the same name replaces the first whole.
    sent = QCoro::waitFor(dav.upload(writeFile(local, QStringLiteral("b"), second), name, {}));
    ASSERT_TRUE(sent.ok) << sent.failure.toStdString();

    const WebDavList list = QCoro::waitFor(dav.list());
    ASSERT_TRUE(list.entries) << list.failure.toStdString();
    EXPECT_EQ(names(list), QStringList{name}); // no part file is left
    EXPECT_EQ(list.entries->first().size, second.size());
    EXPECT_TRUE(list.entries->first().modified);

    const QString target = local.filePath(QStringLiteral("down.fdbk"));
    // The round trip ends with the second body: the download must give back what replaced the
    // first upload.
    const WebDavOutcome got = QCoro::waitFor(dav.download(name, target));
    ASSERT_TRUE(got.ok) << got.failure.toStdString();
    EXPECT_EQ(readFile(target), second);
}

TEST_F(WebDavApache, ARefusedPasswordIsToldAsSuch)
{
    WebDavClient dav = client(QStringLiteral("wrong"));
    const WebDavList list = QCoro::waitFor(dav.list());
    EXPECT_FALSE(list.entries);
    EXPECT_EQ(list.failure, QStringLiteral("用户名或密码错误"));
    const WebDavOutcome sent =
        QCoro::waitFor(dav.upload(writeFile(local, QStringLiteral("a"), "x"), "b.fdbk", {}));
    EXPECT_EQ(sent.failure, QStringLiteral("用户名或密码错误"));
    // The refused upload must leave nothing on the server, not even a part file.
    EXPECT_TRUE(QDir(server->folderPath()).isEmpty());
}

TEST_F(WebDavApache, HostileNamesInTheFolderArePassedOver)
{
    QDir folder(server->folderPath());
    // The files are made directly on disk, where Linux permits line breaks, backslashes and
    // control characters in names, so the server itself has to report them. The assertion prints
    // the name's length rather than the name, which may hold such characters.
    for (const QString& name : {QStringLiteral("ok.fdbk"), QStringLiteral("line\nbreak.fdbk"),
                                QStringLiteral("back\\slash.fdbk"), QStringLiteral("bell\a.fdbk")}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.size();
    }
    // A folder among the files must be left out of the listing too.
    folder.mkdir(QStringLiteral("sub"));
    // The temporary client lives until the end of the full expression, so it outlasts the
    // coroutine that waitFor runs. Splitting this into two statements would need a named client.
    const WebDavList list = QCoro::waitFor(client().list());
    ASSERT_TRUE(list.entries) << list.failure.toStdString();
    EXPECT_EQ(names(list), QStringList{QStringLiteral("ok.fdbk")});
}

TEST_F(WebDavApache, ADownloadPastItsBoundLeavesNoFile)
{
    QFile big(QDir(server->folderPath()).filePath(QStringLiteral("big.fdbk")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(200000, 'z'));
    big.close();
    const QString target = local.filePath(QStringLiteral("down.fdbk"));
    // The last argument is the bound in bytes: 100000 against a file of 200000, so the transfer
    // has to stop partway.
    const WebDavOutcome got = QCoro::waitFor(client().download(QStringLiteral("big.fdbk"), target, 100000));
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(got.failure.isEmpty());
    // What had arrived before the bound was passed must not remain under the target name.
    EXPECT_FALSE(QFile::exists(target));
}

// Against scripted servers, for the answers a real WebDAV server does not give.
class WebDavScripted : public ::testing::Test {
protected:
    // The folder may be given with or without its closing slash: "/dav" in the upload test still
    // leads to requests for "/dav/b.fdbk.part".
    WebDavClient client(const QString& folder)
    {
        return WebDavClient(network, {folder, QStringLiteral("me"), QStringLiteral("pw")});
    }
    QNetworkAccessManager network;
    QTemporaryDir local;
};

TEST_F(WebDavScripted, AnUploadCutOffLeavesTheOlderBackupAndRemovesItsPart)
{
    ScriptedHttpServer server;
    // A responder is used rather than a fixed script because the answer depends on the method: a
    // PUT gets no answer bytes, while other requests, such as the DELETE that tidies up, get an
    // empty 204.
    server.setResponder([](const ScriptedHttpServer::Request& request) -> QList<ScriptedHttpServer::Step> {
        if (request.method == "PUT")
            return {{0, {}, false, true}};
        return ScriptedHttpServer::plainAnswer(204, {});
    });
    const WebDavOutcome sent = QCoro::waitFor(
        client(server.baseUrl() + QStringLiteral("/dav"))
            .upload(writeFile(local, QStringLiteral("a"), "backup"), QStringLiteral("b.fdbk"), {}));
    EXPECT_FALSE(sent.ok);
    // Comparing the start alone lets the text after it vary.
    EXPECT_TRUE(sent.failure.startsWith(QStringLiteral("无法连接到云端服务器")))
        << sent.failure.toStdString();
    // The network layer may send the PUT again on a fresh connection; nothing is ever moved onto the
    // existing name, and the part file is asked to go.
    ASSERT_FALSE(server.requests().isEmpty());
    // Everything before the last request must be a PUT to the part name. With one retry there are
    // three requests, so sliced(0, 2) covers both PUTs and a MOVE among them would fail the test.
    // The assertion above matters because an empty list would make the length -1.
    for (const auto& request : server.requests().sliced(0, server.requests().size() - 1))
        EXPECT_EQ(request.method + " " + request.path, "PUT /dav/b.fdbk.part");
    EXPECT_EQ(server.requests().last().method + " " + server.requests().last().path,
              "DELETE /dav/b.fdbk.part");
}

TEST_F(WebDavScripted, AnswersOfNoWebDavFolderAreToldApart)
{
    // The label is printed with each failed check, since the cases share one loop.
    struct Case {
        const char* what;
        QList<ScriptedHttpServer::Step> answer;
        QString failure;
    };
    // Success without a multistatus, a refused method and an unreadable multistatus all give the
    // same message, whereas a server error keeps its HTTP code.
    const QList<Case> cases{
        {"a web page", ScriptedHttpServer::plainAnswer(200, "<html></html>"),
         QStringLiteral("该地址不是 WebDAV 文件夹")},
        {"an unknown method", ScriptedHttpServer::plainAnswer(405, {}),
         QStringLiteral("该地址不是 WebDAV 文件夹")},
        {"a multistatus that is none", ScriptedHttpServer::plainAnswer(207, "<oops"),
         QStringLiteral("该地址不是 WebDAV 文件夹")},
        {"a server error", ScriptedHttpServer::plainAnswer(500, {}),
         QStringLiteral("云端服务器返回错误 (HTTP 500)")},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server;
        server.setScript(c.answer);
        const WebDavList list = QCoro::waitFor(client(server.baseUrl() + QStringLiteral("/dav/")).list());
        EXPECT_FALSE(list.entries) << c.what;
        EXPECT_EQ(list.failure, c.failure) << c.what;
    }
}

TEST_F(WebDavScripted, AnUnreachableServerIsToldAsSuch)
{
    quint16 port = 0;
    {
        // The inner scope frees the port again, leaving a number on which nothing should be
        // listening when the client connects.
        ScriptedHttpServer closed;
        port = closed.port();
    }
    const WebDavList list =
        QCoro::waitFor(client(QStringLiteral("http://127.0.0.1:%1/dav/").arg(port)).list());
    EXPECT_FALSE(list.entries);
    EXPECT_TRUE(list.failure.startsWith(QStringLiteral("无法连接到云端服务器")))
        << list.failure.toStdString();
}

TEST_F(WebDavScripted, CredentialsGoOnlyWhereTheyAreSafe)
{
    const WebDavList plain = QCoro::waitFor(client(QStringLiteral("http://dav.example.com/dav/")).list());
    EXPECT_FALSE(plain.entries);
    EXPECT_EQ(plain.failure, insecureUrlError(QUrl(QStringLiteral("http://dav.example.com/dav/"))));
    const WebDavOutcome sent =
        QCoro::waitFor(client(QStringLiteral("http://dav.example.com/dav/"))
                           .upload(writeFile(local, QStringLiteral("a"), "x"), "b.fdbk", {}));
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.failure, plain.failure);
}

TEST_F(WebDavScripted, ARedirectToAnotherOriginIsNotFollowedWithTheCredentials)
{
    // The two servers differ in their port, which is enough to make them different origins.
    ScriptedHttpServer elsewhere;
    ScriptedHttpServer server;
    server.setScript({{0,
                       "HTTP/1.1 307 X\r\nLocation: " + elsewhere.baseUrl().toUtf8() +
                           "/dav/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                       true}});
    WebDavClient dav = client(server.baseUrl() + QStringLiteral("/dav/"));
    const WebDavList list = QCoro::waitFor(dav.list());
    EXPECT_FALSE(list.entries);
    EXPECT_EQ(list.failure, QStringLiteral("服务器要求转到其他地址，为保护密码未跟随"));
    ASSERT_EQ(server.requests().size(), 1);
    // The named server did receive the credentials with its single request, so the silence at the
    // other one shows the redirect was not followed, rather than that no password was in use.
    EXPECT_EQ(server.requests().first().headers.value("authorization"),
              "Basic " + QByteArray("me:pw").toBase64());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

} // namespace
} // namespace fenx
