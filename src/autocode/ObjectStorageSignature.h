#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace fenx {

// What the object store's V1 signature covers in one request.
struct ObjectStorageSigningInput {
    QByteArray verb;
    QByteArray contentMd5;  // "" when the request carries none
    QByteArray contentType; // "" when the request carries none
    QByteArray date;
    // The request's headers; only the "x-oss-" ones are signed, whatever the case of their names.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QString bucket;
    QString key; // "" for an operation on the bucket itself
    // Signed sub-resources of the query, "name" or "name=value", in any order.
    QStringList subResources;
};

// The text the store signs: verb, Content-MD5, Content-Type and Date, one per line, then the
// canonicalised x-oss headers and the canonicalised resource.
QByteArray ossStringToSign(const ObjectStorageSigningInput& input);

// Base64 of the HMAC-SHA1 of the string to sign under the secret.
QByteArray ossSignature(const QString& accessKeySecret, const QByteArray& stringToSign);

// The Authorization header's value: "OSS <key id>:<signature>".
QByteArray ossAuthorization(const QString& accessKeyId, const QString& accessKeySecret,
                            const ObjectStorageSigningInput& input);

} // namespace fenx
