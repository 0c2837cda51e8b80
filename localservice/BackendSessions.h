#pragma once

#include "BackendConfig.h"
#include "BackendStore.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace localservice {

struct ApiRequest;

struct BackendSession {
    QString id;
    QString userId;
    qint64 createdMs = 0;
    qint64 expireMs = 0;

    // The Session record of the wire format.
    nlohmann::ordered_json toJson(const QString& email, bool current) const;
};

// The signed-in caller of a request.
struct Caller {
    QString userId;
    QString sessionId;
};

// E-mail sessions and the credential that names them: base64 of {"id": <userId>, "secret": <secret>},
// carried in the cookie a_session_<project>, its "_legacy" twin, or the X-Fallback-Cookies header.
// Only a hash of each secret is kept.
class BackendSessions {
public:
    BackendSessions(BackendStore& store, const BackendConfig& config);

    // A new session of the user with its credential.
    std::pair<BackendSession, QByteArray> create(const QString& userId);
    // The caller whose credential names a session that has not expired; none for a guest.
    std::optional<Caller> callerOf(const ApiRequest& request) const;
    std::optional<BackendSession> byId(const QString& id) const;
    void remove(const QString& id);

    // The header lines that hand the credential to the client; X-Fallback-Cookies only for a client
    // that sent no Origin, as browsers would not let a page read it anyway.
    QList<std::pair<QByteArray, QByteArray>> credentialHeaders(const QByteArray& credential, qint64 expireMs,
                                                               bool withFallback) const;

private:
    QByteArray cookieName() const;
    QByteArray credentialOf(const ApiRequest& request) const;

    BackendStore& m_store;
    const BackendConfig& m_config;
};

} // namespace localservice
