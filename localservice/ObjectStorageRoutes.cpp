/*
 * Serves signed PUT uploads and unsigned GETs of shared objects. handle() claims a request,
 * gathers its headers under lower-case names and passes them to put() or share(), whose answer it
 * writes to the connection. put() works out bucket and key, then checks the credentials, date and
 * signature, then the body and options, and stores the object last. It returns at the first check
 * that fails, so the order of the checks decides which error a client sees, and a refused upload
 * leaves the stored object as it was.
 */
#include "ObjectStorageRoutes.h"

#include "BackendWire.h"
#include "HttpConnection.h"
#include "OssPutOptions.h"
#include "OssSignature.h"
#include "OssWire.h"
#include "SameSecret.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QUrl>

namespace localservice {

namespace {

// 900,000 ms. The check in put() is a strict "greater than", so a clock exactly 15 minutes off
// still passes.
constexpr qint64 kAllowedSkewMs = 15 * 60 * 1000;
const QByteArray kSharePrefix = "/share/";

// The host name of a Host header, without its port, in lower case.
QByteArray hostNameOf(const QByteArray& hostHeader)
{
    const QByteArray host = hostHeader.trimmed().toLower();
    // An IPv6 address has colons of its own, so the cut is made after its bracket: "[::1]:8080"
    // gives "[::1]". Without a closing bracket the text is kept whole.
    if (host.startsWith('[')) {
        const qsizetype end = host.indexOf(']');
        return end < 0 ? host : host.left(end + 1);
    }
    const qsizetype colon = host.lastIndexOf(':');
    return colon < 0 ? host : host.left(colon);
}

// The request's path as it came, percent-encoded, so that each step can be decoded to raw bytes.
QByteArray encodedPath(const QHttpServerRequest& request)
{
    // Decoding here would turn "%2F" into a separator before put() splits bucket from key, and so
    // move the border between them. Fully encoded text is plain ASCII, so toLatin1() loses
    // nothing.
    return request.url().path(QUrl::FullyEncoded).toLatin1();
}

} // namespace

ObjectStorageRoutes::ObjectStorageRoutes(QString dataDir, BackendStore& store,
                                         std::function<QString()> serviceOrigin)
    : m_credentials(store)
    , m_objects(std::move(dataDir), store)
    , m_serviceOrigin(std::move(serviceOrigin))
{}

bool ObjectStorageRoutes::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const bool isPut = request.method() == QHttpServerRequest::Method::Put;
    const QByteArray path = encodedPath(request);
    const bool isShare = request.method() == QHttpServerRequest::Method::Get && path.startsWith(kSharePrefix);
    // Nothing has touched the socket yet, so the caller can still offer the request to other
    // routes.
    if (!isPut && !isShare)
        return false;
    // Header names are case-insensitive in HTTP, hence the lower-case keys that the lookups below
    // rely on. When a header is repeated, the last value replaces the earlier ones.
    QHash<QByteArray, QByteArray> headers;
    for (const auto& [name, value] : request.headers())
        headers.insert(name.toLower(), value);
    // The connection writes nothing once the client has hung up.
    auto* connection = new HttpConnection(socket, headers.value("connection").trimmed().toLower() == "close");
    // The share prefix is cut off while the path is still encoded; share() does the decoding.
    connection->answer(isPut ? put(request, headers)
                             : share(path.mid(kSharePrefix.size()), hostNameOf(headers.value("host"))));
    return true;
}

QByteArray ObjectStorageRoutes::virtualHostBucket(const QByteArray& hostName) const
{
    // Given an IP endpoint, the SDKs connect to it but name the storage service's own regional host
    // ("<bucket>.oss-cn-hangzhou.aliyuncs.com") in the Host header.
    static const QRegularExpression storageHost(
        QStringLiteral(R"(^(vpc100-)?oss-[a-z0-9-]+\.aliyuncs\.com$)"));
    // A valid bucket name has no dot, so the first dot ends it: "fenx-local.localhost" splits at
    // 10 into "fenx-local" and "localhost". No dot, or one at the very start, means there is no
    // bucket in the name.
    const qsizetype dot = hostName.indexOf('.');
    if (dot <= 0)
        return {};
    const QByteArray endpoint = hostName.mid(dot + 1);
    const QByteArray serviceHost = QUrl(m_serviceOrigin()).host().toLower().toLatin1();
    const bool ours = endpoint == "localhost" || endpoint == serviceHost ||
                      storageHost.match(QString::fromLatin1(endpoint)).hasMatch();
    return ours ? hostName.left(dot) : QByteArray();
}

HttpAnswer ObjectStorageRoutes::put(const QHttpServerRequest& request,
                                    const QHash<QByteArray, QByteArray>& headers)
{
    // Made once, so that an error and a success alike carry the same id for this request.
    const QByteArray requestId = oss::newRequestId();
    const QByteArray hostName = hostNameOf(headers.value("host"));
    const QByteArray path = encodedPath(request);
    QByteArray bucket = virtualHostBucket(hostName);
    const bool virtualHost = !bucket.isEmpty();
    QByteArray encodedKey = path.mid(1);
    // Path style takes the bucket from the first step: "/fenx-local/a/b.txt" gives bucket
    // "fenx-local" and key "a/b.txt". With no second slash the key stays empty, and isValidKey()
    // refuses it below.
    if (!virtualHost) {
        const qsizetype slash = encodedKey.indexOf('/');
        bucket = QByteArray::fromPercentEncoding(slash < 0 ? encodedKey : encodedKey.left(slash));
        encodedKey = slash < 0 ? QByteArray() : encodedKey.mid(slash + 1);
    }
    // Decoded once and only after the split, so an encoded slash within the key remains part of
    // the key.
    const QByteArray key = QByteArray::fromPercentEncoding(encodedKey);
    // Both styles report the host in the same form, with the bucket in front.
    const QByteArray hostId = virtualHost ? hostName : bucket + '.' + hostName;
    const auto fail = [&](int status, const char* code, const QString& message,
                          const oss::HeaderList& details = {}) {
        return oss::error(status, code, message, requestId, hostId, details);
    };

    // The form is judged before the name is compared, so a malformed name gets 400 and a
    // well-formed but unknown one 404.
    if (!ObjectStore::isValidBucketName(bucket))
        return fail(400, "InvalidBucketName", QStringLiteral("The specified bucket is not valid."),
                    {{"BucketName", bucket}});
    if (bucket != kOssBucket)
        return fail(404, "NoSuchBucket", QStringLiteral("The specified bucket does not exist."),
                    {{"BucketName", bucket}});
    // One pass does two jobs: it refuses sub-resources, which would ask for something other than a
    // plain upload, and collects the remaining items, decoded, for the string to sign.
    oss::HeaderList query;
    for (const auto& [name, value] : request.query().queryItems(QUrl::FullyDecoded)) {
        if (oss::isSubResource(name.toUtf8()))
            return fail(501, "NotImplemented",
                        QStringLiteral("This local object store takes whole-object uploads only."));
        query.append({name.toUtf8(), value.toUtf8()});
    }
    // This comes before authentication, so a bad name gets 400 even when the request has no
    // credentials.
    if (!ObjectStore::isValidKey(key))
        return fail(400, "InvalidObjectName", QStringLiteral("The specified object is not valid."),
                    {{"ObjectName", key}});

    const QByteArray authorization = headers.value("authorization").trimmed();
    if (authorization.isEmpty())
        return fail(403, "AccessDenied",
                    QStringLiteral("You have no right to access this object because of bucket acl."));
    const QByteArray pair = authorization.startsWith("OSS ") ? authorization.mid(4).trimmed() : QByteArray();
    const qsizetype colon = pair.indexOf(':');
    // Covers two cases: without the "OSS " scheme the pair is empty and the index is -1, and with
    // an empty access key id, as in "OSS :abc", it is 0.
    if (colon <= 0)
        return fail(400, "InvalidArgument",
                    QStringLiteral("Authorization header is invalid: \"OSS <AccessKeyId>:<Signature>\" is "
                                   "the only form accepted here."));
    const QByteArray accessKeyId = pair.left(colon);
    const QByteArray provided = pair.mid(colon + 1);
    const std::optional<OssCredential> credential = m_credentials.find(QString::fromUtf8(accessKeyId));
    if (!credential)
        return fail(403, "InvalidAccessKeyId",
                    QStringLiteral("The OSS Access Key Id you provided does not exist in our records."),
                    {{"OSSAccessKeyId", accessKeyId}});
    // A missing header is compared as an empty token. The credential was found by its id alone, so
    // the token has to be checked separately.
    if (!sameSecret(headers.value("x-oss-security-token").trimmed(), credential->securityToken.toUtf8()))
        return fail(403, "InvalidSecurityToken",
                    QStringLiteral("The security token you provided is invalid."));
    const qint64 now = backend::nowMs();
    // The moment of expiry already counts as expired.
    if (now >= credential->expirationMs)
        return fail(403, "SecurityTokenExpired",
                    QStringLiteral("The security token you provided has expired."));
    // The mere presence of x-oss-date decides: if its value cannot be parsed, the request is
    // refused without trying Date.
    const QByteArray dateText = headers.value(headers.contains("x-oss-date") ? "x-oss-date" : "date");
    const std::optional<qint64> date = oss::parseHttpDate(dateText);
    if (!date)
        return fail(403, "AccessDenied", QStringLiteral("OSS authentication requires a valid Date."));
    // The difference is taken both ways, so a client clock that runs ahead is refused just like
    // one that lags.
    if (qAbs(*date - now) > kAllowedSkewMs)
        return fail(403, "RequestTimeTooSkewed",
                    QStringLiteral("The difference between the request time and the current time is too "
                                   "large."),
                    {{"RequestTime", dateText.trimmed()},
                     {"ServerTime", oss::httpDate(now)},
                     {"MaxAllowedSkewMilliseconds", QByteArray::number(kAllowedSkewMs)}});

    // A request with x-oss-date and no Date has that date signed in the Date line.
    const QByteArray dateLine = headers.value("date", headers.value("x-oss-date"));
    // When both dates are sent, x-oss-date was the one checked for skew above, while Date is the
    // one that goes into the Date line. Bucket and key are passed decoded, so path style and
    // virtual-host style hand over the same values for the same object. The header values go in
    // untrimmed here, unlike in the checks further down.
    const oss::SignedRequest signedRequest{"PUT",
                                           headers.value("content-md5"),
                                           headers.value("content-type"),
                                           dateLine,
                                           request.headers(),
                                           bucket,
                                           key,
                                           query};
    const QByteArray stringToSign = oss::stringToSign(signedRequest);
    // The error returns the string computed here, also as spaced hexadecimal bytes, so that a
    // client can compare it with its own and spot differences in line ends or invisible
    // characters.
    if (!sameSecret(provided, oss::signature(credential->accessKeySecret.toUtf8(), stringToSign)))
        return fail(403, "SignatureDoesNotMatch",
                    QStringLiteral("The request signature we calculated does not match the signature you "
                                   "provided. Check your key and signing method."),
                    {{"StringToSign", stringToSign},
                     {"StringToSignBytes", stringToSign.toHex(' ').toUpper()},
                     {"SignatureProvided", provided},
                     {"OSSAccessKeyId", accessKeyId}});

    const QByteArray body = request.body();
    // Content-MD5 is the base64 of the 16 raw digest bytes, 24 characters long, whereas the ETag
    // below writes the same digest as 32 hexadecimal digits.
    const QByteArray md5 = QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64();
    const QByteArray contentMd5 = headers.value("content-md5").trimmed();
    if (!contentMd5.isEmpty() && contentMd5 != md5)
        return fail(400, "InvalidDigest", QStringLiteral("The Content-MD5 you specified is not valid."));
    QString problem;
    const std::optional<oss::PutOptions> options = oss::PutOptions::read(headers, &problem);
    if (!options)
        return fail(400, "InvalidArgument", problem);
    // Without this option an existing object is simply replaced.
    if (options->forbidOverwrite && m_objects.exists(bucket, key))
        return fail(409, "FileAlreadyExists",
                    QStringLiteral("The object you specified already exists and can not be overwritten."));
    // An empty content type is stored as it is; ObjectStore::get() then picks one by the key's
    // extension.
    if (!m_objects.put(bucket, key, body, headers.value("content-type").trimmed(), options->acl,
                       options->storageClass, &problem))
        return fail(500, "InternalError", problem);

    // A callback that fails leaves the object stored; this store makes none, so any asked for fails.
    HttpAnswer answer = options->callbackUrl.isEmpty()
                            ? HttpAnswer{200, "application/xml", {}, {{"x-oss-request-id", requestId}}}
                            : fail(203, "CallbackFailed",
                                   QStringLiteral("The object is stored; this local object store makes no "
                                                  "upload callbacks."));
    // Added to the 203 answer as well as the 200, because the object has been stored in both
    // cases.
    answer.headers.append({"ETag", ObjectStore::etagOf(body)});
    answer.headers.append({"Content-MD5", md5});
    return answer;
}

// Looks only in the one bucket and asks for no signature. An invalid key gets the same 404 as an
// absent object, and hostName serves only to fill in the host of that error.
HttpAnswer ObjectStorageRoutes::share(const QByteArray& encodedKey, const QByteArray& hostName)
{
    const QByteArray key = QByteArray::fromPercentEncoding(encodedKey);
    const std::optional<ObjectStore::Object> object =
        ObjectStore::isValidKey(key) ? m_objects.get(kOssBucket, key) : std::nullopt;
    const QByteArray requestId = oss::newRequestId();
    if (!object)
        return oss::error(404, "NoSuchKey", QStringLiteral("The specified key does not exist."), requestId,
                          QByteArray(kOssBucket) + '.' + hostName);
    return HttpAnswer{
        200, object->contentType, object->bytes, {{"ETag", object->etag}, {"x-oss-request-id", requestId}}};
}

} // namespace localservice
