#include "autocode/ObjectStorageClient.h"

#include "autocode/ObjectStorageSignature.h"
#include "remote/BoundedRead.h"
#include "util/SecretSafeUrl.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QUrl>
#include <QXmlStreamReader>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

namespace {

// The store answers an upload with an empty body or a short error document.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;
// An upload with its answer may take this long as a whole.
constexpr int kTotalTimeOutMs = 120000;

// What the store substitutes into the callback body; an empty callback URL asks for no callback.
constexpr const char* kCallbackBody = "{\"mimeType\":${mimeType}, \"filepath\":${object},\"size\":${size},"
                                      "\"bucket\":${bucket},\"phone\":${x:phone}}";

QByteArray callbackHeader()
{
    // The ordered type writes the fields in the order they are set here, and base64 keeps the JSON
    // on one line that fits a header.
    nlohmann::ordered_json callback;
    callback["callbackUrl"] = "";
    callback["callbackBody"] = kCallbackBody;
    callback["callbackBodyType"] = "application/json";
    return QByteArray::fromStdString(callback.dump()).toBase64();
}

QByteArray callbackVarHeader()
{
    nlohmann::ordered_json variables;
    variables["x:phone"] = "android";
    return QByteArray::fromStdString(variables.dump()).toBase64();
}

QByteArray httpDate(qint64 ms)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    // The C locale gives English day and month names whatever the system language, and the literal
    // GMT is right only because the time above is in UTC.
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

QByteArray contentTypeOf(const QString& path)
{
    // Only the file name's extension decides the type, the content is not looked at; an unknown
    // extension is sent as plain bytes.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toUtf8()
                                               : QByteArray("application/octet-stream");
}

// The key percent-encoded segment by segment, its "/" kept.
QString encodedKey(const QString& key)
{
    // "a b/c.html" becomes "a%20b/c.html"; encoding the key in one piece would also turn its "/"
    // into "%2F".
    QStringList segments = key.split(QLatin1Char('/'));
    for (QString& segment : segments)
        segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments.join(QLatin1Char('/'));
}

ObjectStorageOutcome failure(const char* code, const QString& message)
{
    return {false, 0, QString::fromLatin1(code), message};
}

} // namespace

void readErrorDocument(const QByteArray& body, ObjectStorageOutcome& outcome)
{
    QXmlStreamReader xml(body);
    // An empty body, or one that is not an error document, leaves the outcome untouched.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Error"))
        return;
    // Each child must be read or skipped up to its end tag, because readNextStartElement returns
    // false at the next end tag and the loop would stop early.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Code"))
            outcome.code = xml.readElementText();
        else if (xml.name() == QLatin1String("Message"))
            outcome.message = xml.readElementText();
        else
            xml.skipCurrentElement();
    }
}

std::optional<QUrl> ossObjectUrl(const QString& endpoint, const QString& bucket, const QString& key)
{
    const QString trimmed = endpoint.trimmed();
    // Parsed without a scheme, "store.example" would be taken as a path and leave the host empty.
    const QUrl base(trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed);
    if (!base.isValid() || base.host().isEmpty() || bucket.isEmpty())
        return std::nullopt;
    // An IP address has no name to put the bucket in.
    const bool pathStyle = !QHostAddress(base.host()).isNull();
    // Only scheme, host and port are taken from the endpoint; a path given in it is dropped.
    QUrl url;
    url.setScheme(base.scheme());
    url.setHost(pathStyle ? base.host() : bucket + QLatin1Char('.') + base.host());
    // The port is -1 when the endpoint names none, which leaves the new URL without one too.
    url.setPort(base.port());
    const QString bucketPart = pathStyle ? QStringLiteral("/") + bucket : QString();
    // The key is already encoded: TolerantMode keeps its "%20", where the default mode would take
    // the percent sign literally and make it "%2520".
    url.setPath(bucketPart + QLatin1Char('/') + encodedKey(key), QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

ObjectStorageClient::ObjectStorageClient(QNetworkAccessManager& network, const Clock& clock,
                                         int connectTimeOutMs)
    : m_network(network)
    , m_clock(clock)
    , m_connectTimeOutMs(connectTimeOutMs)
{}

void ObjectStorageClient::configure(const AliyunOSSModel& credentials)
{
    m_credentials = credentials;
}

QCoro::Task<ObjectStorageOutcome> ObjectStorageClient::putObject(QString localPath, QString objectKey)
{
    // Uploads already started keep the credentials they began with.
    const AliyunOSSModel credentials = m_credentials;
    const auto url = ossObjectUrl(credentials.ossEndpoint, credentials.bucketName, objectKey);
    if (!url)
        co_return failure(ObjectStorageOutcome::kNotConfigured,
                          QStringLiteral("no usable endpoint or bucket"));
    if (!maySendSecrets(*url))
        co_return failure(ObjectStorageOutcome::kInsecureEndpoint, insecureUrlError(*url));

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        co_return failure(ObjectStorageOutcome::kFileUnreadable, file.errorString());
    const QByteArray body = file.readAll();
    if (file.error() != QFileDevice::NoError)
        co_return failure(ObjectStorageOutcome::kFileUnreadable, file.errorString());
    file.close();

    ObjectStorageSigningInput signing;
    signing.verb = "PUT";
    signing.contentType = contentTypeOf(localPath);
    signing.date = httpDate(m_clock.nowMs());
    signing.bucket = credentials.bucketName;
    signing.key = objectKey;
    signing.headers = {
        {"x-oss-object-acl", "private"},
        {"x-oss-forbid-overwrite", "false"},
        {"x-oss-storage-class", "Standard"},
        {"x-oss-callback", callbackHeader()},
        {"x-oss-callback-var", callbackVarHeader()},
    };
    if (!credentials.securityToken.isEmpty())
        signing.headers.append({"x-oss-security-token", credentials.securityToken.toUtf8()});

    // A signed upload is answered where it was sent; a redirect is never followed.
    QNetworkRequest request = secretRequest(*url, SecretRedirects::Never);
    // Every header the signature covers is set here, so the network layer adds no default of its own.
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    request.setRawHeader("Content-Type", signing.contentType);
    request.setRawHeader("Date", signing.date);
    request.setRawHeader("Authorization",
                         ossAuthorization(credentials.accessKeyId, credentials.accessKeySecret, signing));
    for (const auto& [name, value] : signing.headers)
        request.setRawHeader(name, value);
    // Nothing moving for this long, while connecting, sending or waiting for the answer, fails it.
    request.setTransferTimeout(m_connectTimeOutMs);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    std::unique_ptr<QNetworkReply> reply(m_network.put(request, body));
    const BoundedBody answer =
        co_await readBounded(reply.get(), {kMaxAnswerBytes, m_connectTimeOutMs, kTotalTimeOutMs});
    if (!answer.ok())
        co_return failure(answer.exceeded == BoundedBody::Exceeded::Size ? ObjectStorageOutcome::kNetworkError
                                                                         : ObjectStorageOutcome::kTimedOut,
                          answer.failure);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() == QNetworkReply::OperationCanceledError)
            co_return failure(ObjectStorageOutcome::kTimedOut, reply->errorString());
        co_return failure(ObjectStorageOutcome::kNetworkError, reply->errorString());
    }
    ObjectStorageOutcome outcome;
    outcome.status = status.toInt();
    outcome.ok = outcome.status >= 200 && outcome.status < 300;
    readErrorDocument(answer.bytes, outcome);
    if (!outcome.ok && outcome.message.isEmpty())
        outcome.message = reply->errorString();
    co_return outcome;
}

} // namespace fenx
