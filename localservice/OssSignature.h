#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

namespace localservice::oss {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// What the object store's header signature (version 1) covers of a request.
struct SignedRequest {
    QByteArray verb;
    QByteArray contentMd5;
    QByteArray contentType;
    QByteArray date;
    HeaderList headers; // every header of the request, names in any case; the x-oss-* ones are signed
    QByteArray bucket;
    QByteArray key;   // the object name as raw UTF-8, not percent-encoded
    HeaderList query; // the decoded query items; only the signed sub-resources count
};

// The query items that name a sub-resource or override an answer header and are therefore signed;
// any other query item is not.
bool isSubResource(const QByteArray& name);

// VERB, Content-MD5, Content-Type and Date on their own lines, then the x-oss-* headers (lower-case
// names, trimmed values, sorted, "name:value\n" each), then "/bucket/key" with "?" and the signed
// sub-resources sorted by name.
QByteArray stringToSign(const SignedRequest& request);

// Base64(HMAC-SHA1(secret, stringToSign)).
QByteArray signature(const QByteArray& secret, const QByteArray& stringToSign);

} // namespace localservice::oss
