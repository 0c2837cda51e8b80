#pragma once

#include "HttpAnswer.h"
#include "OssSignature.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace localservice {

// The one bucket of the local object store; the backend hands it out with the credentials.
inline constexpr const char* kOssBucket = "fenx-local";

namespace oss {

// A fresh request id as the object store writes it: 24 upper-case hexadecimal digits.
QByteArray newRequestId();

// The object store's error answer: <Error><Code/><Message/><RequestId/><HostId/>, then the further
// elements of `details` in their order, with the request id also in the x-oss-request-id header.
HttpAnswer error(int status, const QByteArray& code, const QString& message, const QByteArray& requestId,
                 const QByteArray& hostId, const HeaderList& details = {});

// A date as HTTP writes it ("Wed, 28 Dec 2022 10:27:41 GMT") in milliseconds since the epoch; none
// when the text is no such date.
std::optional<qint64> parseHttpDate(const QByteArray& text);
QByteArray httpDate(qint64 ms);

} // namespace oss

} // namespace localservice
