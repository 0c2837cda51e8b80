/*
 * Uploads files to the backend's object store with signed PUT requests and checks what is stored,
 * refused and served under /share/. A test calls start() and then usually issue(), which signs in
 * a user and fetches temporary credentials; upload() turns those into a valid upload, the test
 * alters its fields, and send() has request() sign and write it. Since signing comes last, an
 * altered field is normally signed too, so a refusal is about that field and not the signature.
 * storedObjects() looks at the files on disk, below the data folder the service uses.
 */
#include "BackendFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

using fenx::test::BackendFixture;
using fenx::test::RawClient;
using fenx::test::RawResponse;

namespace {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// The temporary credentials as read from the function's answer; issue() fills them by position, so
// the order of these fields matters.
struct Credentials {
    QByteArray accessKeyId;
    QByteArray secret;
    QByteArray token;
    QDateTime expiration;
    QString endpoint;
    QString bucket;
};

// One upload as the client's object-storage library writes it, signed here on its own.
struct Upload {
    QByteArray target; // the request target as written on the request line
    QByteArray host;
    // Signed as part of the resource even when the target does not contain it, so a test that
    // changes the bucket changes the target as well.
    QByteArray bucket = "fenx-local";
    QByteArray key; // raw UTF-8, as signed
    QByteArray body;
    QByteArray contentType; // empty: no header
    // The type written when it is not the one signed, as by a library that sets its own.
    std::optional<QByteArray> sentContentType;
    QByteArray contentMd5; // empty: no header
    QByteArray date;       // the Date line signed
    bool sendDate = true;  // also written as the Date header
    QByteArray accessKeyId;
    QByteArray secret;
    HeaderList ossHeaders; // lower-case names

    // Builds the signed text from fixed lines for method, digest, type and date, then the x-oss
    // headers and the resource. An absent field keeps its empty line: a plain upload of page.html
    // gives PUT, an empty line, text/html, the date, the headers and /fenx-local/page.html.
    QByteArray stringToSign() const
    {
        HeaderList sorted = ossHeaders;
        // The signature needs the headers ordered by name, while request() writes them in the
        // order they were added, so the server has to sort them too.
        std::sort(sorted.begin(), sorted.end());
        QByteArray text = "PUT\n" + contentMd5 + '\n' + contentType + '\n' + date + '\n';
        for (const auto& [name, value] : sorted)
            text += name + ':' + value + '\n';
        // The key goes in raw, not in the percent-encoded form of the target.
        return text + '/' + bucket + '/' + key;
    }

    // Signs the current fields when called, so changes made beforehand are covered. The written
    // type and the Date header can be made to differ from what is signed, through sentContentType
    // and sendDate.
    QByteArray request() const
    {
        const QByteArray signature =
            QMessageAuthenticationCode::hash(stringToSign(), secret, QCryptographicHash::Sha1).toBase64();
        QByteArray text = "PUT " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n";
        if (sendDate)
            text += "Date: " + date + "\r\n";
        text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        const QByteArray writtenType = sentContentType.value_or(contentType);
        if (!writtenType.isEmpty())
            text += "Content-Type: " + writtenType + "\r\n";
        if (!contentMd5.isEmpty())
            text += "Content-MD5: " + contentMd5 + "\r\n";
        for (const auto& [name, value] : ossHeaders)
            text += name + ": " + value + "\r\n";
        return text + "Authorization: OSS " + accessKeyId + ':' + signature + "\r\n\r\n" + body;
    }

    void setHeader(const QByteArray& name, const QByteArray& value)
    {
        // Drops an earlier value first, so that a name is written and signed once. The comparison
        // is exact, hence the lower-case names.
        ossHeaders.removeIf([&name](const auto& header) { return header.first == name; });
        ossHeaders.append({name, value});
    }
};

QByteArray httpDate(qint64 offsetSeconds = 0)
{
    // The C locale gives English day and month names whatever the machine is set to. The time is
    // already UTC, so GMT can be quoted as fixed text.
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc().addSecs(offsetSeconds),
                  QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
        .toLatin1();
}

QByteArray base64Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64();
}

// The callback description the client sends with every file: no callback URL.
QByteArray clientCallback(const QString& url = {})
{
    return base64Json({{"callbackUrl", url},
                       {"callbackBody", "{\"mimeType\":${mimeType}, \"filepath\":${object},\"size\":${size},"
                                        "\"bucket\":${bucket},\"phone\":${x:phone}}"},
                       {"callbackBodyType", "application/json"}});
}

// The elements of an XML error answer by name.
QHash<QString, QString> errorFields(const QByteArray& body)
{
    QHash<QString, QString> fields;
    QXmlStreamReader xml(body);
    // The first step enters Error and the loop moves on into its children; readElementText()
    // consumes each child up to its end tag, so the loop stops at the closing Error tag. Text that
    // is not XML gives no fields.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Error"))
            continue;
        const QString name = xml.name().toString();
        fields.insert(name, xml.readElementText());
    }
    return fields;
}

class ObjectStorageTest : public BackendFixture {
protected:
    Credentials issue()
    {
        // Signs up on the first call in a test; further calls reuse the session.
        if (session.isEmpty()) {
            signUp(QStringLiteral("13800000001"));
            session = signIn(QStringLiteral("13800000001"));
        }
        const RawResponse answer =
            call("POST", "/v1/functions/Aliyun-OSS/executions", {{"body", "{}"}, {"async", false}}, session);
        EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
        // The function's own output is JSON text inside the JSON answer, so it is parsed a second
        // time to reach data.
        const QJsonObject data = QJsonDocument::fromJson(answer.json()["responseBody"].toString().toUtf8())
                                     .object()["data"]
                                     .toObject();
        return Credentials{data["accessKeyId"].toString().toUtf8(),
                           data["accessKeySecret"].toString().toUtf8(),
                           data["securityToken"].toString().toUtf8(),
                           QDateTime::fromString(data["expiration"].toString(), Qt::ISODate),
                           data["ossEndpoint"].toString(),
                           data["bucketName"].toString()};
    }

    // A path-style upload with the options the client always sends.
    Upload upload(const Credentials& credentials, const QByteArray& key, const QByteArray& body,
                  const QByteArray& contentType = "text/html")
    {
        Upload upload;
        // Slashes stay as they are so the key keeps its folders, while other reserved characters
        // are encoded: "a b/c#.html" becomes "a%20b/c%23.html". upload.key keeps the raw form for
        // signing.
        upload.target = "/fenx-local/" + QUrl::toPercentEncoding(QString::fromUtf8(key), "/");
        // The port belongs to the running service, so an upload has to be built after the start()
        // it is meant for.
        upload.host = "127.0.0.1:" + QByteArray::number(service->port());
        upload.key = key;
        upload.body = body;
        upload.contentType = contentType;
        upload.date = httpDate();
        upload.accessKeyId = credentials.accessKeyId;
        upload.secret = credentials.secret;
        upload.ossHeaders = {{"x-oss-security-token", credentials.token},
                             {"x-oss-object-acl", "private"},
                             {"x-oss-storage-class", "Standard"},
                             {"x-oss-forbid-overwrite", "false"},
                             {"x-oss-callback", clientCallback()},
                             {"x-oss-callback-var", base64Json({{"x:phone", "android"}})}};
        return upload;
    }

    RawResponse send(const Upload& upload)
    {
        RawClient client(service->port());
        client.sendRaw(upload.request());
        return client.readToEnd();
    }

    RawResponse share(const QByteArray& target)
    {
        RawClient client(service->port());
        client.send("GET", target);
        return client.readToEnd();
    }

    // Every file below the data folder's objects, relative to it.
    QStringList storedObjects() const
    {
        QStringList files;
        const QDir root(dir.filePath(QStringLiteral("objects")));
        // Hidden files are included so that a leftover with a leading dot is counted too; a folder
        // that does not exist gives an empty list.
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(root.relativeFilePath(it.next()));
        return files;
    }

    static void expectError(const RawResponse& response, int status, const QString& code)
    {
        EXPECT_EQ(response.status, status) << response.body.toStdString();
        EXPECT_EQ(response.header("content-type"), "application/xml");
        const QHash<QString, QString> fields = errorFields(response.body);
        EXPECT_EQ(fields.value(QStringLiteral("Code")), code) << response.body.toStdString();
        EXPECT_FALSE(fields.value(QStringLiteral("Message")).isEmpty());
        EXPECT_EQ(fields.value(QStringLiteral("RequestId")).size(), 24);
        EXPECT_EQ(fields.value(QStringLiteral("RequestId")).toLatin1(), response.header("x-oss-request-id"));
        EXPECT_FALSE(fields.value(QStringLiteral("HostId")).isEmpty());
    }

    QByteArray session;
};

TEST_F(ObjectStorageTest, UploadIsSharedByteForByte)
{
    start();
    const Credentials credentials = issue();
    EXPECT_TRUE(credentials.accessKeyId.startsWith("STS.local"));
    EXPECT_EQ(credentials.endpoint, QStringLiteral("http://127.0.0.1:%1").arg(service->port()));
    EXPECT_EQ(credentials.bucket, QStringLiteral("fenx-local"));
    // Measured after the credentials were issued, so a lifetime of one hour can only have shrunk;
    // the lower bound leaves 10 minutes for a slow run.
    const qint64 lifetime = QDateTime::currentDateTimeUtc().secsTo(credentials.expiration);
    EXPECT_GT(lifetime, 3000);
    EXPECT_LE(lifetime, 3600);

    // The space, +, # and ? would each cause trouble in an unencoded URL, and the two Chinese
    // characters need more than one byte each.
    const QByteArray key = "fenx_auto_code_0a1b/页面 1+#?.html";
    // The explicit length of 4 keeps the bytes from ending at the leading zero; that zero, a byte
    // that is not UTF-8 and a CR LF would show any treatment of the body as text.
    const QByteArray page = "<!DOCTYPE html><title>芬铎</title>\n" + QByteArray("\0\xff\r\n", 4);
    const RawResponse stored = send(upload(credentials, key, page));
    ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
    EXPECT_EQ(stored.header("etag"),
              '"' + QCryptographicHash::hash(page, QCryptographicHash::Md5).toHex().toUpper() + '"');
    // Exactly one file: the decoded key is the path below the bucket folder, and nothing else is
    // kept beside it.
    EXPECT_EQ(storedObjects(), QStringList{QStringLiteral("fenx-local/") + QString::fromUtf8(key)});

    const RawResponse shared = share("/share/" + QUrl::toPercentEncoding(QString::fromUtf8(key), "/"));
    EXPECT_EQ(shared.status, 200);
    EXPECT_EQ(shared.body, page);
    EXPECT_EQ(shared.header("content-type"), "text/html");

    // Without a type the share host takes one from the extension; the longest key is taken.
    const QByteArray longKey = QByteArray(200, 'd') + '/' + QByteArray(200, 'e') + '/' +
                               QByteArray(200, 'f') + '/' + QByteArray(200, 'g') + '/' +
                               QByteArray(1023 - 804 - 4, 's') + ".css";
    // Four names of 200 letters with their slashes make 804 bytes; 215 more letters and the 4 of
    // ".css" reach 1023, one below the length refused in the next test. The slashes keep every
    // name under the 255 bytes common file systems allow.
    ASSERT_EQ(longKey.size(), 1023);
    ASSERT_EQ(send(upload(credentials, longKey, "p { }", {})).status, 200);
    const RawResponse style = share("/share/" + longKey);
    EXPECT_EQ(style.body, "p { }");
    EXPECT_EQ(style.header("content-type"), "text/css");

    // The credentials outlive a restart of the service; virtual-host style names the bucket in the host.
    start();
    Upload virtualHost = upload(credentials, "fenx_auto_code_0a1b/app.js", "alert(1)", "text/javascript");
    // Only the Host header and the target change; the connection still goes to the local port. The
    // bucket field keeps its value, so the signed resource has the same form as in path style.
    virtualHost.host = "fenx-local.localhost:" + QByteArray::number(service->port());
    virtualHost.target = "/fenx_auto_code_0a1b/app.js";
    ASSERT_EQ(send(virtualHost).status, 200);
    EXPECT_EQ(share("/share/fenx_auto_code_0a1b/app.js").body, "alert(1)");

    // A callback URL asks for a callback that this store does not make: stored, but reported failed.
    Upload withCallback = upload(credentials, "called.txt", "x", "text/plain");
    withCallback.setHeader("x-oss-callback", clientCallback(QStringLiteral("http://127.0.0.1:9/cb")));
    expectError(send(withCallback), 203, QStringLiteral("CallbackFailed"));
    EXPECT_EQ(share("/share/called.txt").body, "x");
}

TEST_F(ObjectStorageTest, RefusedUploadsStoreNothing)
{
    start();
    const Credentials credentials = issue();
    struct Case {
        const char* name;
        std::function<void(Upload&)> change;
        int status;
        const char* code;
    };
    // Keeps the signature right for a bad key: the target is sent as given, and cutting the 12
    // characters of "/fenx-local/" and decoding the rest gives the key that is signed.
    // "/fenx-local/%5Cescape.txt" signs "\escape.txt". A signature mismatch could otherwise hide
    // the refusal of the key.
    const auto hostileKey = [](const QByteArray& target) {
        return [target](Upload& upload) {
            upload.target = target;
            upload.key = QByteArray::fromPercentEncoding(target.mid(12));
        };
    };
    // Apart from the wrong secret and the type changed after signing, the changes are signed
    // correctly, so the expected code names the actual fault. Values are matched exactly:
    // "standard" is refused where "Standard" passes.
    const Case cases[] = {
        {"wrong secret", [](Upload& u) { u.secret = "not-the-secret"; }, 403, "SignatureDoesNotMatch"},
        {"type changed after signing", [](Upload& u) { u.sentContentType = "application/octet-stream"; }, 403,
         "SignatureDoesNotMatch"},
        {"unknown key id", [](Upload& u) { u.accessKeyId = "STS.localunknown"; }, 403, "InvalidAccessKeyId"},
        {"wrong token", [](Upload& u) { u.setHeader("x-oss-security-token", "0123"); }, 403,
         "InvalidSecurityToken"},
        {"no token",
         [](Upload& u) {
             // Removed before signing, so the request is consistent and lacks just the token.
             u.ossHeaders.removeIf([](const auto& header) { return header.first == "x-oss-security-token"; });
         },
         403, "InvalidSecurityToken"},
        {"date behind", [](Upload& u) { u.date = httpDate(-20 * 60); }, 403, "RequestTimeTooSkewed"},
        {"date ahead", [](Upload& u) { u.date = httpDate(20 * 60); }, 403, "RequestTimeTooSkewed"},
        {"no such bucket",
         [](Upload& u) {
             u.bucket = "other-bucket";
             u.target = "/other-bucket/" + u.key;
         },
         404, "NoSuchBucket"},
        {"wrong digest", [](Upload& u) { u.contentMd5 = "eB5eJF1ptWaXm4bijSPyxw=="; }, 400, "InvalidDigest"},
        {"unknown acl", [](Upload& u) { u.setHeader("x-oss-object-acl", "public"); }, 400, "InvalidArgument"},
        {"unknown storage class", [](Upload& u) { u.setHeader("x-oss-storage-class", "standard"); }, 400,
         "InvalidArgument"},
        {"unknown overwrite switch", [](Upload& u) { u.setHeader("x-oss-forbid-overwrite", "yes"); }, 400,
         "InvalidArgument"},
        {"callback not Base64", [](Upload& u) { u.setHeader("x-oss-callback", "{\"callbackUrl\":\"\"}"); },
         400, "InvalidArgument"},
        {"callback not JSON",
         [](Upload& u) { u.setHeader("x-oss-callback", QByteArray("callback").toBase64()); }, 400,
         "InvalidArgument"},
        {"callback without body",
         [](Upload& u) {
             u.setHeader("x-oss-callback", base64Json({{"callbackUrl", ""}}));
         },
         400, "InvalidArgument"},
        {"callback variable without x:",
         [](Upload& u) {
             u.setHeader("x-oss-callback-var", base64Json({{"phone", "android"}}));
         },
         400, "InvalidArgument"},
        {"empty key", hostileKey("/fenx-local/"), 400, "InvalidObjectName"},
        {"absolute key", hostileKey("/fenx-local//etc/escape.txt"), 400, "InvalidObjectName"},
        {"backslash key", hostileKey("/fenx-local/%5Cescape.txt"), 400, "InvalidObjectName"},
        {"parent steps", hostileKey("/fenx-local/a/../../../escape.txt"), 400, "InvalidObjectName"},
        {"encoded parent steps", hostileKey("/fenx-local/%2e%2e/%2E%2E/escape.txt"), 400,
         "InvalidObjectName"},
        {"backslash parent steps", hostileKey("/fenx-local/a%5C..%5C..%5Cescape.txt"), 400,
         "InvalidObjectName"},
        {"key too long", hostileKey("/fenx-local/" + QByteArray(1024, 'k')), 400, "InvalidObjectName"},
        {"key not UTF-8", hostileKey("/fenx-local/%FF.txt"), 400, "InvalidObjectName"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        Upload changed = upload(credentials, "fenx_auto_code_0a1b/index.html", "<html></html>");
        refused.change(changed);
        const RawResponse answer = send(changed);
        expectError(answer, refused.status, QString::fromLatin1(refused.code));
        // Comparing with a QByteArray compares the text; two char pointers would compare
        // addresses.
        if (refused.code == QByteArray("SignatureDoesNotMatch")) {
            // The answer shows what the server signed: what the client signed, with the type it sent.
            Upload asSent = changed;
            asSent.contentType = changed.sentContentType.value_or(changed.contentType);
            EXPECT_EQ(errorFields(answer.body).value(QStringLiteral("StringToSign")).toUtf8(),
                      asSent.stringToSign());
        }
    }
    EXPECT_TRUE(storedObjects().isEmpty()) << storedObjects().join(' ').toStdString();
    // storedObjects() would not see a file that got out of the objects folder. Relative to
    // objects/fenx-local, "a/../../../escape.txt" leads to escape.txt directly in the data folder,
    // so the whole folder is searched for that name.
    QDirIterator everywhere(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (everywhere.hasNext())
        EXPECT_FALSE(everywhere.next().contains(QLatin1String("escape")));
}

TEST_F(ObjectStorageTest, UploadsSignedAsTheStorageSdkSignsThem)
{
    start();
    const Credentials credentials = issue();
    // The SDK dates a request with x-oss-date alone and signs that date in the Date line.
    const auto ossDateOnly = [](Upload& u) {
        // The date field stays set and is still signed; only the header is left out.
        u.sendDate = false;
        u.setHeader("x-oss-date", u.date);
    };
    // Given an IP endpoint, it connects there but names the storage service's regional host.
    const auto onHost = [](const QByteArray& host) {
        return [host](Upload& u) {
            u.host = host;
            // With the bucket in the host name, the path is the key alone.
            u.target = '/' + u.key;
        };
    };
    struct Case {
        const char* name;
        std::function<void(Upload&)> change;
        int status;
        const char* code; // of a refusal
    };
    // The regional hosts count with or without a port and in their internal form. With a host that
    // names no bucket the path is read path-style, so its first part, sdk, is taken as the bucket.
    const Case cases[] = {
        {"x-oss-date without Date", ossDateOnly, 200, nullptr},
        {"regional host", onHost("fenx-local.oss-cn-hangzhou.aliyuncs.com"), 200, nullptr},
        {"internal regional host", onHost("fenx-local.oss-cn-shanghai-internal.aliyuncs.com:80"), 200,
         nullptr},
        {"both, as the SDK sends them",
         [&](Upload& u) {
             ossDateOnly(u);
             onHost("fenx-local.oss-cn-hangzhou.aliyuncs.com")(u);
         },
         200, nullptr},
        {"x-oss-date without Date, signed with an empty Date line",
         [&](Upload& u) {
             ossDateOnly(u);
             // Cleared after the header was set, so x-oss-date still carries the time and just the
             // signed line is empty.
             u.date.clear();
         },
         403, "SignatureDoesNotMatch"},
        {"another host is no virtual host", onHost("fenx-local.example.com"), 404, "NoSuchBucket"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key of its own for each case, so a page from an earlier case cannot satisfy the check
        // on /share/.
        const QByteArray key = "sdk/page" + QByteArray::number(++n) + ".html";
        Upload sent = upload(credentials, key, "<p>" + QByteArray(c.name) + "</p>");
        c.change(sent);
        const RawResponse answer = send(sent);
        if (c.code) {
            expectError(answer, c.status, QString::fromLatin1(c.code));
            EXPECT_EQ(share("/share/" + key).status, 404);
        } else {
            EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
            EXPECT_EQ(share("/share/" + key).body, sent.body);
        }
    }
}

TEST_F(ObjectStorageTest, ExpiredCredentialsAreRefused)
{
    // Written before start(), so the service issues credentials that ran out 60 seconds before
    // they were made.
    writeData(QStringLiteral("backend.json"), R"({"ossCredentialSeconds": -60})");
    start();
    const Credentials credentials = issue();
    EXPECT_LT(credentials.expiration, QDateTime::currentDateTimeUtc());
    expectError(send(upload(credentials, "late.html", "<p>late</p>")), 403,
                QStringLiteral("SecurityTokenExpired"));
    EXPECT_TRUE(storedObjects().isEmpty());
}

TEST_F(ObjectStorageTest, ForbiddenOverwriteKeepsTheObject)
{
    start();
    const Credentials credentials = issue();
    ASSERT_EQ(send(upload(credentials, "page.html", "one")).status, 200);
    // Differs in content, so reading the page back shows which upload was kept.
    Upload again = upload(credentials, "page.html", "two");
    again.setHeader("x-oss-forbid-overwrite", "true");
    expectError(send(again), 409, QStringLiteral("FileAlreadyExists"));
    EXPECT_EQ(share("/share/page.html").body, "one");
    // The client's own uploads allow overwriting.
    ASSERT_EQ(send(upload(credentials, "page.html", "three")).status, 200);
    EXPECT_EQ(share("/share/page.html").body, "three");
    // Forbidding an overwrite of a key not stored yet stores it.
    Upload fresh = upload(credentials, "fresh.html", "four");
    fresh.setHeader("x-oss-forbid-overwrite", "true");
    EXPECT_EQ(send(fresh).status, 200);
}

TEST_F(ObjectStorageTest, ShareHostServesOnlyStoredObjects)
{
    start();
    // An object placed by hand has no stored type: its extension gives one.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("objects/fenx-local/by-hand"))));
    writeData(QStringLiteral("objects/fenx-local/by-hand/site.css"), "body { }");
    const RawResponse byHand = share("/share/by-hand/site.css");
    EXPECT_EQ(byHand.status, 200);
    EXPECT_EQ(byHand.header("content-type"), "text/css");
    EXPECT_EQ(byHand.body, "body { }");

    // A folder is no object, and paths that lead out of the bucket get the same answer as a
    // missing key. From objects/fenx-local, two parent steps reach backend.db in the data folder,
    // whether written plainly, with encoded dots or with encoded slashes; the last target decodes
    // to an absolute path.
    for (const QByteArray& target :
         {QByteArray("/share/missing.html"), QByteArray("/share/by-hand"), QByteArray("/share/../backend.db"),
          QByteArray("/share/../../backend.db"), QByteArray("/share/%2e%2e/%2e%2e/backend.db"),
          QByteArray("/share/..%2F..%2Fbackend.db"), QByteArray("/share/%2Fetc%2Fpasswd")}) {
        SCOPED_TRACE(target.toStdString());
        const RawResponse answer = share(target);
        expectError(answer, 404, QStringLiteral("NoSuchKey"));
        // An SQLite database file begins with this text, so finding it would mean the database was
        // served.
        EXPECT_FALSE(answer.body.contains("SQLite format"));
    }
}

} // namespace
