#pragma once

#include "BackendStore.h"
#include "HttpAnswer.h"
#include "ObjectStore.h"
#include "OssCredentials.h"

#include <QHash>
#include <QString>
#include <functional>

class QHttpServerRequest;
class QTcpSocket;

namespace localservice {

// The object store and its public share host on the service's socket:
//   PUT /<bucket>/<key>                      an upload, path style (the client's way for an IP endpoint)
//   PUT /<key> with Host <bucket>.<host>     the same, virtual-host style; the host is this service's,
//                                            localhost, or the storage service's regional one
//   GET /share/<key>                         an object of the bucket, as the share base URL reaches it
// An upload is signed with the temporary credentials the backend issued and is checked as the real
// object store checks it; errors are its XML error answers.
class ObjectStorageRoutes {
public:
    // serviceOrigin: "http://HOST:PORT", whose host may follow a bucket in a virtual-host name.
    ObjectStorageRoutes(QString dataDir, BackendStore& store, std::function<QString()> serviceOrigin);

    // Answers the request on its connection when it is one of these routes; false otherwise.
    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);

private:
    HttpAnswer put(const QHttpServerRequest& request, const QHash<QByteArray, QByteArray>& headers);
    HttpAnswer share(const QByteArray& encodedKey, const QByteArray& hostName);
    // The bucket of a virtual-host name ("fenx-local.localhost", "fenx-local.oss-cn-hangzhou.aliyuncs.com");
    // empty for any other host.
    QByteArray virtualHostBucket(const QByteArray& hostName) const;

    OssCredentials m_credentials;
    ObjectStore m_objects;
    std::function<QString()> m_serviceOrigin;
};

} // namespace localservice
