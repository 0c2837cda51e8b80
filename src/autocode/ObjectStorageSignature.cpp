/*
 * Computes the Authorization value of an object store request. ossAuthorization chains the steps:
 * ossStringToSign lays out the text, ossSignature makes the keyed hash of it, and the key id goes
 * in front. The store builds the same text from the request it receives, so one differing byte
 * gives another signature.
 */
#include "autocode/ObjectStorageSignature.h"

#include <QMessageAuthenticationCode>
#include <algorithm>

namespace fenx {

namespace {

// Every x-oss header as "name:value\n", names lower-cased, values trimmed, sorted by name.
QByteArray canonicalHeaders(const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    QList<std::pair<QByteArray, QByteArray>> signedHeaders;
    for (const auto& [name, value] : headers) {
        // Lower-casing comes before the prefix test and the sort, so "X-OSS-Callback" is signed as
        // "x-oss-callback".
        const QByteArray lower = name.trimmed().toLower();
        if (lower.startsWith("x-oss-"))
            signedHeaders.append({lower, value.trimmed()});
    }
    std::stable_sort(signedHeaders.begin(), signedHeaders.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray text;
    for (const auto& [name, value] : signedHeaders)
        text += name + ':' + value + '\n';
    return text;
}

QByteArray subResourceName(const QByteArray& subResource)
{
    const qsizetype equals = subResource.indexOf('=');
    return equals < 0 ? subResource : subResource.first(equals);
}

// "/<bucket>/<key>" with the key's raw UTF-8 bytes, then "?" and the sub-resources sorted by name.
QByteArray canonicalResource(const QString& bucket, const QString& key, const QStringList& subResources)
{
    QByteArray resource = '/' + bucket.toUtf8() + '/' + key.toUtf8();
    if (subResources.isEmpty())
        return resource;
    QList<QByteArray> parts;
    for (const QString& subResource : subResources)
        parts.append(subResource.toUtf8());
    // Only the names are compared: "a=2" goes before "a-b" because "a" does, while comparing whole
    // strings would reverse them, as "-" sorts below "=".
    std::stable_sort(parts.begin(), parts.end(), [](const QByteArray& a, const QByteArray& b) {
        return subResourceName(a) < subResourceName(b);
    });
    return resource + '?' + parts.join('&');
}

} // namespace

QByteArray ossStringToSign(const ObjectStorageSigningInput& input)
{
    // An empty MD5 or type still keeps its line. Each canonical header brings its own line end, so
    // the resource follows directly.
    return input.verb + '\n' + input.contentMd5 + '\n' + input.contentType + '\n' + input.date + '\n' +
           canonicalHeaders(input.headers) + canonicalResource(input.bucket, input.key, input.subResources);
}

QByteArray ossSignature(const QString& accessKeySecret, const QByteArray& stringToSign)
{
    return QMessageAuthenticationCode::hash(stringToSign, accessKeySecret.toUtf8(), QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray ossAuthorization(const QString& accessKeyId, const QString& accessKeySecret,
                            const ObjectStorageSigningInput& input)
{
    return "OSS " + accessKeyId.toUtf8() + ':' + ossSignature(accessKeySecret, ossStringToSign(input));
}

} // namespace fenx
