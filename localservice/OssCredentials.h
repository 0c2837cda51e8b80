#pragma once

#include "BackendStore.h"

#include <QString>
#include <optional>

namespace localservice {

// One set of temporary object-storage credentials as the backend handed it out.
struct OssCredential {
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;
    qint64 expirationMs = 0;
    QString userId;
};

// The credentials the backend issued, kept in its database so that the object-storage endpoint can
// check them, also after a restart.
class OssCredentials {
public:
    explicit OssCredentials(BackendStore& store);

    // Makes a fresh set for userId valid for lifetimeSeconds from nowMs (expired already when not
    // positive) and records it. Sets that expired a day or more before are forgotten then.
    OssCredential issue(const QString& userId, qint64 nowMs, qint64 lifetimeSeconds);
    std::optional<OssCredential> find(const QString& accessKeyId);

private:
    BackendStore& m_store;
};

} // namespace localservice
