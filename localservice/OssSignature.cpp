/*
 * Builds the text that a version 1 object-store signature covers and computes the signature over
 * it. stringToSign() joins the fixed fields with the canonical headers and the canonical resource,
 * and signature() turns that text into Base64. Both sides of a check must produce the same bytes,
 * so order, case and separators all matter. The functions keep no state apart from the constant
 * name table.
 */
#include "OssSignature.h"

#include <QMessageAuthenticationCode>
#include <QSet>
#include <algorithm>
#include <map>

namespace localservice::oss {

// Names compare with their case: uploadId is signed, uploadid is not. Adding or removing a name
// changes the signature of requests that carry it.
bool isSubResource(const QByteArray& name)
{
    static const QSet<QByteArray> names{"acl",
                                        "append",
                                        "bucketInfo",
                                        "callback",
                                        "callback-var",
                                        "cname",
                                        "comp",
                                        "continuation-token",
                                        "cors",
                                        "delete",
                                        "encryption",
                                        "endTime",
                                        "img",
                                        "inventory",
                                        "inventoryId",
                                        "lifecycle",
                                        "live",
                                        "location",
                                        "logging",
                                        "objectMeta",
                                        "partNumber",
                                        "policy",
                                        "position",
                                        "qos",
                                        "referer",
                                        "replication",
                                        "replicationLocation",
                                        "replicationProgress",
                                        "requestPayment",
                                        "resourceGroup",
                                        "response-cache-control",
                                        "response-content-disposition",
                                        "response-content-encoding",
                                        "response-content-language",
                                        "response-content-type",
                                        "response-expires",
                                        "restore",
                                        "security-token",
                                        "sequential",
                                        "startTime",
                                        "stat",
                                        "status",
                                        "style",
                                        "styleName",
                                        "symlink",
                                        "tagging",
                                        "transferAcceleration",
                                        "uploadId",
                                        "uploads",
                                        "versionId",
                                        "versioning",
                                        "versions",
                                        "vod",
                                        "website",
                                        "worm",
                                        "wormExtend",
                                        "wormId",
                                        "x-oss-process"};
    return names.contains(name);
}

namespace {

QByteArray canonicalizedHeaders(const HeaderList& headers)
{
    // Repeated headers are signed as one, their values joined by commas.
    std::map<QByteArray, QByteArray> signedHeaders;
    // The map both merges repeated names and yields them in byte order, so the order in which the
    // headers arrived matters only among values of the same name.
    for (const auto& [name, value] : headers) {
        const QByteArray lower = name.trimmed().toLower();
        if (!lower.startsWith("x-oss-"))
            continue;
        // The subscript creates an empty entry for a new name, which then takes the value without
        // a comma. "X-Oss-Meta-A: 1" followed by "x-oss-meta-a: 2" becomes "x-oss-meta-a:1,2".
        QByteArray& joined = signedHeaders[lower];
        joined = joined.isEmpty() ? value.trimmed() : joined + ',' + value.trimmed();
    }
    QByteArray text;
    // Each header ends its own line, so the resource can follow directly. Without any x-oss-*
    // header the text is empty and the resource comes right after the date line.
    for (const auto& [name, value] : signedHeaders)
        text += name + ':' + value + '\n';
    return text;
}

QByteArray canonicalizedResource(const QByteArray& bucket, const QByteArray& key, const HeaderList& query)
{
    // Without a bucket the resource is "/" and the key is ignored. With bucket b and an empty key
    // it is "/b/", keeping the final slash.
    QByteArray resource = bucket.isEmpty() ? QByteArray("/") : '/' + bucket + '/' + key;
    HeaderList subResources;
    std::copy_if(query.begin(), query.end(), std::back_inserter(subResources),
                 [](const auto& item) { return isSubResource(item.first); });
    // Sorting by name makes the result independent of the query's order. The stable sort keeps
    // items of the same name in the order they were sent.
    std::stable_sort(subResources.begin(), subResources.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Indexes run over the filtered list, so the question mark goes before the first signed item
    // even when unsigned ones preceded it in the query.
    for (qsizetype i = 0; i < subResources.size(); ++i) {
        resource += i == 0 ? '?' : '&';
        resource += subResources[i].first;
        // An item without a value is written without an equals sign. The query uploadId=7, foo=1,
        // acl= therefore ends the resource with "?acl&uploadId=7", foo being left out.
        if (!subResources[i].second.isEmpty())
            resource += '=' + subResources[i].second;
    }
    return resource;
}

} // namespace

// Empty fields keep their line. A PUT of key k in bucket b with no MD5, type or x-oss-* header
// gives PUT, two empty lines, the date, and then "/b/k".
QByteArray stringToSign(const SignedRequest& request)
{
    return request.verb + '\n' + request.contentMd5 + '\n' + request.contentType + '\n' + request.date +
           '\n' + canonicalizedHeaders(request.headers) +
           canonicalizedResource(request.bucket, request.key, request.query);
}

// Qt takes the message first and the key second, the reverse of this function's parameters. The
// digest is the raw 20 bytes, not hexadecimal text, so the Base64 form has 28 characters.
QByteArray signature(const QByteArray& secret, const QByteArray& stringToSign)
{
    return QMessageAuthenticationCode::hash(stringToSign, secret, QCryptographicHash::Sha1).toBase64();
}

} // namespace localservice::oss
