/*
 * Tests the object storage upload from the inside out: the string to sign and its signature, the
 * object address, then whole uploads through ObjectStorageClient against servers on this machine.
 * The signature tests call the free functions with fixed inputs. The upload tests configure a
 * client with made-up credentials, put a temporary file and check both the request the server
 * received and the outcome the client reports, including failures that must happen before a
 * request is sent.
 */
#include "autocode/ObjectStorageClient.h"
#include "autocode/ObjectStorageSignature.h"

#include "support/ContextGuard.h"
#include "support/ScriptedHttpServer.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;
using fenx::test::ScriptedHttpServer;

namespace {

// --- signature ---------------------------------------------------------------------------------------

const QByteArray kVectorDate = "Wed, 28 Dec 2022 10:27:41 GMT";

// Builds the input shared by the signature cases. A PUT carries a checksum, a content type and
// four headers, whereas another verb has its header list replaced by the date alone and leaves
// checksum and type empty.
ObjectStorageSigningInput vectorInput(const QByteArray& verb, const QString& key, const QStringList& sub)
{
    ObjectStorageSigningInput input;
    input.verb = verb;
    input.date = kVectorDate;
    // The mixed-case name, the padded value and the unsorted order are deliberate: signing has to
    // lower the name, trim the value and sort the list. Host does not start with x-oss- and must
    // stay out of the signed text.
    input.headers = {{"X-OSS-Meta-Magic", " abracadabra "},
                     {"x-oss-date", kVectorDate},
                     {"x-oss-meta-author", "alice"},
                     {"Host", "examplebucket.example.com"}};
    if (verb == "PUT") {
        input.contentMd5 = "eB5eJF1ptWaXm4bijSPyxw==";
        input.contentType = "text/html";
    } else {
        input.headers = {{"x-oss-date", kVectorDate}};
    }
    input.bucket = QStringLiteral("examplebucket");
    input.key = key;
    input.subResources = sub;
    return input;
}

TEST(ObjectStorageSignature, PublishedVectors)
{
    struct Case {
        const char* name;
        ObjectStorageSigningInput input;
        QByteArray authorization;
    };
    // A and B differ only in the acl sub-resource, so their different signatures show that it is
    // signed. C and D have an empty key, which signs the bucket itself.
    const Case cases[] = {
        {"A", vectorInput("PUT", QStringLiteral("nelson"), {}), "OSS ak:kSHKmLxlyEAKtZPkJhG9bZb5k7M="},
        {"B", vectorInput("PUT", QStringLiteral("nelson"), {QStringLiteral("acl")}),
         "OSS ak:/afkugFbmWDQ967j1vr6zygBLQk="},
        {"C", vectorInput("GET", QString(), {QStringLiteral("resourceGroup")}),
         "OSS ak:vkQmfuUDyi1uDi3bKt67oemssIs="},
        // Sub-resources are sorted whatever order they come in.
        {"D", vectorInput("GET", QString(), {QStringLiteral("resourceGroup"), QStringLiteral("acl")}),
         "OSS ak:x3E5TgOvl/i7PN618s5mEvpJDYk="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ossAuthorization(QStringLiteral("ak"), QStringLiteral("sk"), c.input), c.authorization)
            << c.name;
}

TEST(ObjectStorageSignature, StringToSignOfVectorA)
{
    // Verb, checksum, content type and date take one line each, followed by the x-oss- headers and
    // then bucket and key without a final line break. The headers go in as magic, date, author and
    // come out as date, author, magic.
    const QByteArray expected = "PUT\neB5eJF1ptWaXm4bijSPyxw==\ntext/html\nWed, 28 Dec 2022 10:27:41 GMT\n"
                                "x-oss-date:Wed, 28 Dec 2022 10:27:41 GMT\nx-oss-meta-author:alice\n"
                                "x-oss-meta-magic:abracadabra\n/examplebucket/nelson";
    EXPECT_EQ(ossStringToSign(vectorInput("PUT", QStringLiteral("nelson"), {})), expected);
}

TEST(ObjectStorageSignature, KeyIsSignedAsRawUtf8)
{
    ObjectStorageSigningInput input;
    input.verb = "PUT";
    input.bucket = QStringLiteral("b");
    // The space and the non-Latin characters must be signed as they are, although the request
    // address carries them percent-encoded.
    input.key = QStringLiteral("d/页 面.html");
    EXPECT_TRUE(ossStringToSign(input).endsWith("\n/b/d/" + QStringLiteral("页 面.html").toUtf8()));
}

// --- addresses ---------------------------------------------------------------------------------------

TEST(ObjectStorageClient, ObjectUrl)
{
    struct Case {
        QString endpoint;
        QByteArray url; // "" for none
    };
    const QString key = QStringLiteral("fenx_auto_code_1/页 面+a.html");
    // Slashes stay, the space becomes %20 and the plus sign %2B. A bare plus could be read as a
    // space by a server.
    const QByteArray encodedKey = "fenx_auto_code_1/%E9%A1%B5%20%E9%9D%A2%2Ba.html";
    // A named host gets the bucket as a subdomain. An IP address cannot have one, so there the
    // bucket becomes the first path segment. An endpoint without a scheme gets https, a given
    // scheme and port are kept, and an empty endpoint gives no address.
    const Case cases[] = {
        {QStringLiteral("oss-cn-hangzhou.aliyuncs.com"),
         "https://examplebucket.oss-cn-hangzhou.aliyuncs.com/" + encodedKey},
        {QStringLiteral("http://oss.example.com:8080"),
         "http://examplebucket.oss.example.com:8080/" + encodedKey},
        {QStringLiteral("http://127.0.0.1:9000"), "http://127.0.0.1:9000/examplebucket/" + encodedKey},
        {QStringLiteral("10.1.2.3"), "https://10.1.2.3/examplebucket/" + encodedKey},
        {QStringLiteral("http://[::1]:9000"), "http://[::1]:9000/examplebucket/" + encodedKey},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        const auto url = ossObjectUrl(c.endpoint, QStringLiteral("examplebucket"), key);
        // A missing address is compared as an empty byte array, which is how the table marks it.
        EXPECT_EQ(url ? url->toEncoded() : QByteArray(), c.url) << c.endpoint.toStdString();
    }
    EXPECT_FALSE(ossObjectUrl(QStringLiteral("oss.example.com"), QString(), key));
}

// --- uploads -----------------------------------------------------------------------------------------

const QByteArray kCallbackJson =
    R"({"callbackUrl":"","callbackBody":"{\"mimeType\":${mimeType}, \"filepath\":${object},\"size\":${size},)"
    R"(\"bucket\":${bucket},\"phone\":${x:phone}}","callbackBodyType":"application/json"})";

// Gives each test its own services and its own temporary folder, which is removed with the
// fixture.
struct UploadFixture : ::testing::Test {
    fenx::test::ContextGuard context;
    Services& services = context.services;
    QTemporaryDir dir;

    AliyunOSSModel credentials(const QString& endpoint) const
    {
        // The values are matched to the model's fields by position, so their order must follow its
        // declaration. The token holds a slash, a plus and an equals sign to show that it reaches
        // the header unencoded.
        return {QStringLiteral("ak"),
                QStringLiteral("sk"),
                QStringLiteral("token/with+chars="),
                QStringLiteral("2023-11-15T00:00:00Z"),
                endpoint,
                QStringLiteral("examplebucket")};
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope at the return, before a caller
        // uploads it.
        file.write(bytes);
        return path;
    }
    ObjectStorageOutcome put(ObjectStorageClient& client, const QString& path, const QString& key) const
    {
        // Blocks until the upload ends but keeps an event loop running, which a server object
        // living on the same thread needs in order to answer.
        return QCoro::waitFor(client.putObject(path, key));
    }
};

TEST_F(UploadFixture, PutSendsASignedRequestTheStoreCanVerify)
{
    ScriptedHttpServer server;
    server.setScript(ScriptedHttpServer::plainAnswer(200, ""));
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(credentials(server.baseUrl()));
    // The explicit length of 3 is needed because the zero byte would otherwise end the literal.
    // Together with the 14 bytes of UTF-8 text the body is 17 bytes long, so cutting at the zero
    // byte or counting characters would show up below.
    const QByteArray bytes = QStringLiteral("<p>你好</p>\n").toUtf8() + QByteArray("\0\x01\xff", 3);
    const QString path = writeFile(QStringLiteral("page.html"), bytes);
    const QString key = QStringLiteral("fenx_auto_code_1/页 面+a.html");

    const ObjectStorageOutcome outcome = put(client, path, key);
    EXPECT_TRUE(outcome.ok) << outcome.code.toStdString() << outcome.message.toStdString();
    EXPECT_EQ(outcome.status, 200);

    ASSERT_EQ(server.requests().size(), 1);
    const ScriptedHttpServer::Request& request = server.requests().first();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/examplebucket/fenx_auto_code_1/%E9%A1%B5%20%E9%9D%A2%2Ba.html");
    EXPECT_EQ(request.body, bytes);
    const auto& headers = request.headers;
    EXPECT_EQ(headers.value("content-length"), QByteArray::number(bytes.size()));
    EXPECT_EQ(headers.value("content-type"), "text/html");
    // The date is taken from the clock handed to the client, which is why it can be compared with
    // a fixed text.
    EXPECT_EQ(headers.value("date"), "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(headers.value("x-oss-security-token"), "token/with+chars=");
    EXPECT_EQ(headers.value("x-oss-object-acl"), "private");
    EXPECT_EQ(headers.value("x-oss-forbid-overwrite"), "false");
    EXPECT_EQ(headers.value("x-oss-storage-class"), "Standard");
    // Both callback headers carry JSON in base64, so they are decoded before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(headers.value("x-oss-callback")), kCallbackJson);
    EXPECT_EQ(QByteArray::fromBase64(headers.value("x-oss-callback-var")), R"({"x:phone":"android"})");

    // What the store does: rebuild the string to sign from the request as received.
    ObjectStorageSigningInput received;
    received.verb = request.method;
    received.contentMd5 = headers.value("content-md5");
    received.contentType = headers.value("content-type");
    received.date = headers.value("date");
    // Passes on every received header without filtering, since ossAuthorization itself picks out
    // those that belong in the signature.
    for (auto it = headers.begin(); it != headers.end(); ++it)
        received.headers.append({it.key(), it.value()});
    received.bucket = QStringLiteral("examplebucket");
    // Cuts the 15 characters of the bucket prefix from the path and decodes the rest, because the
    // signature covers the raw key and not its encoded form.
    received.key = QUrl::fromPercentEncoding(request.path.mid(QByteArray("/examplebucket/").size()));
    EXPECT_EQ(received.key, key);
    // A match means that the signed values are the ones that went over the wire. A header changed
    // or added after signing would break it if it takes part in the signature.
    EXPECT_EQ(headers.value("authorization"),
              ossAuthorization(QStringLiteral("ak"), QStringLiteral("sk"), received));
}

TEST_F(UploadFixture, ContentTypeFollowsTheExtension)
{
    ScriptedHttpServer server;
    server.setScript(ScriptedHttpServer::plainAnswer(200, ""));
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(credentials(server.baseUrl()));
    // The upper-case extension shows that case is ignored. An unknown extension and a name without
    // one both fall back to the general binary type.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("a.css"), "text/css"},
        {QStringLiteral("b.HTML"), "text/html"},
        {QStringLiteral("c.py"), "text/x-python"},
        {QStringLiteral("d.zzqx"), "application/octet-stream"},
        {QStringLiteral("noextension"), "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        const QString path = writeFile(name, "x");
        const QString key = QStringLiteral("k/") + name;
        EXPECT_TRUE(put(client, path, key).ok) << name.toStdString();
        // One server serves the whole loop and collects its requests, so the last one belongs to
        // the upload just made.
        EXPECT_EQ(server.requests().last().headers.value("content-type"), type) << name.toStdString();
    }
}

// Records the head of one request as it arrives, so repeated headers can be seen.
class RawHeadRecorder : public QObject {
public:
    RawHeadRecorder()
    {
        // Port 0 lets the system pick a free port, which baseUrl then reads back from the
        // listening server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_received += socket->readAll();
                // The head may arrive in several pieces, so the bytes are collected until the
                // blank line that ends it. The flag prevents a second answer when body bytes
                // arrive later.
                if (m_received.contains("\r\n\r\n") && !m_answered) {
                    m_answered = true;
                    // The zero length tells the client that the answer is complete without a body.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QList<QByteArray> headerNames() const
    {
        QList<QByteArray> names;
        const QList<QByteArray> lines = m_received.left(m_received.indexOf("\r\n\r\n")).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            names.append(lines[i].left(lines[i].indexOf(':')).trimmed().toLower());
        return names;
    }

private:
    QTcpServer m_server;
    QByteArray m_received;
    bool m_answered = false;
};

TEST_F(UploadFixture, NoHeaderIsSentTwice)
{
    RawHeadRecorder server;
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(credentials(server.baseUrl()));
    const QString path = writeFile(QStringLiteral("s.js"), "let a = 1;");
    const QString key = QStringLiteral("k/s.js");
    EXPECT_TRUE(put(client, path, key).ok);

    const QList<QByteArray> names = server.headerNames();
    // Guards the loop below, which would pass without checking anything if no header had been
    // recorded.
    ASSERT_TRUE(names.contains("content-type"));
    for (const QByteArray& name : names)
        EXPECT_EQ(names.count(name), 1) << name.toStdString();
}

TEST_F(UploadFixture, StoreErrorIsReadFromItsErrorDocument)
{
    ScriptedHttpServer server;
    // Code and Message stand among other elements, and StringToSign holds line breaks, so the
    // reader has to pick the two by name.
    server.setScript(ScriptedHttpServer::plainAnswer(
        403, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\n  <Code>SignatureDoesNotMatch</Code>\n"
             "  <Message>The request signature we calculated does not match the signature you provided."
             "</Message>\n  <RequestId>5C3D</RequestId>\n  <HostId>examplebucket.example.com</HostId>\n"
             "  <StringToSign>PUT\n\n</StringToSign>\n</Error>\n"));
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(credentials(server.baseUrl()));
    const QString path = writeFile(QStringLiteral("a.html"), "<p>a</p>");
    const QString key = QStringLiteral("k/a.html");

    const ObjectStorageOutcome outcome = put(client, path, key);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 403);
    EXPECT_EQ(outcome.code, QStringLiteral("SignatureDoesNotMatch"));
    EXPECT_EQ(
        outcome.message,
        QStringLiteral("The request signature we calculated does not match the signature you provided."));
}

TEST_F(UploadFixture, ServerErrorWithoutDocumentIsAFailure)
{
    // The body is HTML and has no error code to read, so the code stays empty, but the outcome
    // must still carry some message.
    ScriptedHttpServer server;
    server.setScript(ScriptedHttpServer::plainAnswer(502, "<html>bad gateway</html>"));
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(credentials(server.baseUrl()));
    const QString path = writeFile(QStringLiteral("a.html"), "<p>a</p>");
    const QString key = QStringLiteral("k/a.html");

    const ObjectStorageOutcome outcome = put(client, path, key);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 502);
    EXPECT_TRUE(outcome.code.isEmpty());
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST_F(UploadFixture, AnOversizedOrEndlessAnswerFailsTheUpload)
{
    // Announces a 500 answer and then sends 600 chunks of 64 KiB of spaces, about 39 MB, so a
    // client that read to the end before judging would take in all of it.
    QList<ScriptedHttpServer::Step> endless{{0, ScriptedHttpServer::head(500, "application/xml")}};
    for (int i = 0; i < 600; ++i)
        endless.append({0, ScriptedHttpServer::chunk(QByteArray(64 * 1024, ' '))});
    // The first answer is a well-formed error document that is merely too long, with a message of
    // 100 KiB. Its AccessDenied code must not be reported, since the answer counts as cut off.
    const QList<ScriptedHttpServer::Step> scripts[] = {
        ScriptedHttpServer::plainAnswer(403, "<Error><Code>AccessDenied</Code><Message>" +
                                                 QByteArray(100 * 1024, 'x') + "</Message></Error>"),
        endless,
    };
    for (const auto& script : scripts) {
        ScriptedHttpServer server;
        server.setScript(script);
        ObjectStorageClient client{services.network, *services.platform.clock};
        client.configure(credentials(server.baseUrl()));
        const ObjectStorageOutcome outcome =
            put(client, writeFile(QStringLiteral("a.html"), "<p>a</p>"), QStringLiteral("k/a.html"));
        EXPECT_FALSE(outcome.ok);
        // The server did send 403 or 500, but an answer that was given up on is reported as a
        // network error with status 0.
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.code, QString::fromLatin1(ObjectStorageOutcome::kNetworkError));
        EXPECT_EQ(outcome.message, QStringLiteral("服务器返回的内容超过 64 KB，已停止接收"));
    }
}

TEST_F(UploadFixture, SilentServerTimesOut)
{
    ScriptedHttpServer server; // takes the request and never answers
    // The third argument is the time limit, set low so that the test does not wait for the default
    // one.
    ObjectStorageClient client(services.network, *services.platform.clock, 200);
    client.configure(credentials(server.baseUrl()));
    const QString path = writeFile(QStringLiteral("a.html"), "<p>a</p>");
    const QString key = QStringLiteral("k/a.html");

    const ObjectStorageOutcome outcome = put(client, path, key);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.code, QString::fromLatin1(ObjectStorageOutcome::kTimedOut));
    // The request did go out, and exactly once, so a timeout does not lead to another attempt.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UploadFixture, FailsWithoutARequest)
{
    ScriptedHttpServer server;
    // Scripted to succeed, so that a request sent by mistake would turn into a successful outcome
    // and fail the case.
    server.setScript(ScriptedHttpServer::plainAnswer(200, ""));
    const QString readable = writeFile(QStringLiteral("a.html"), "<p>a</p>");
    // The folder exists but cannot be read as a file, which must give the same code as a missing
    // path.
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        const char* name;
        QString endpoint;
        QString path;
        const char* code;
    };
    // The other tests upload over plain http to a server on this machine, so the refusal depends
    // on the host and not on the scheme alone. It applies to a host name as well as to a numeric
    // address.
    const Case cases[] = {
        {"missing file", server.baseUrl(), dir.filePath(QStringLiteral("missing.html")),
         ObjectStorageOutcome::kFileUnreadable},
        {"folder", server.baseUrl(), dir.filePath(QStringLiteral("folder")),
         ObjectStorageOutcome::kFileUnreadable},
        {"no endpoint", QString(), readable, ObjectStorageOutcome::kNotConfigured},
        // The backend names the endpoint: the signature never goes out in the clear to another host.
        {"plain http elsewhere", QStringLiteral("http://oss-cn-hangzhou.aliyuncs.com"), readable,
         ObjectStorageOutcome::kInsecureEndpoint},
        {"plain http to an address elsewhere", QStringLiteral("http://203.0.113.9:9000"), readable,
         ObjectStorageOutcome::kInsecureEndpoint},
    };
    for (const Case& c : cases) {
        ObjectStorageClient client{services.network, *services.platform.clock};
        client.configure(credentials(c.endpoint));
        const QString key = QStringLiteral("k/a.html");
        const ObjectStorageOutcome outcome = put(client, c.path, key);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.code, QString::fromLatin1(c.code)) << c.name;
    }
    // Checked once after the loop. The two unreadable paths are the cases that point at this
    // server, so they must fail before anything is sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
