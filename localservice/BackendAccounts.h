#pragma once

#include "BackendConfig.h"
#include "BackendSessions.h"
#include "BackendUsers.h"
#include "HttpAnswer.h"

#include <QHash>
#include <functional>
#include <optional>

namespace localservice {

struct ApiRequest;

// The account routes of the backend:
//   POST   /v1/account                       create (201 Account; 409 user_already_exists;
//                                            400 when its "smsCode" is not the code sent to its name)
//   POST   /v1/account/sessions/email        sign in (201 Session with the credential headers)
//   GET    /v1/account                       the caller's account
//   GET    /v1/account/sessions/{id|current}
//   DELETE /v1/account/sessions/{id|current} sign out (204)
//   PATCH  /v1/account/name                  {"name"}
//   GET    /v1/account/prefs                 the preferences object
//   PATCH  /v1/account/prefs                 {"prefs": {...}}
class BackendAccounts {
public:
    // accountCreated runs after each new account, to give it its documents.
    BackendAccounts(BackendUsers& users, BackendSessions& sessions, const BackendConfig& config,
                    std::function<void(const BackendUser&)> accountCreated);

    // The answer when the request is one of these routes.
    std::optional<HttpAnswer> handle(const ApiRequest& request, const std::optional<Caller>& caller);

private:
    HttpAnswer create(const nlohmann::json& body);
    HttpAnswer signIn(const ApiRequest& request, const nlohmann::json& body);
    HttpAnswer session(const QString& id, const Caller& caller, bool remove);
    HttpAnswer updateName(const nlohmann::json& body, const Caller& caller);
    HttpAnswer updatePrefs(const nlohmann::json& body, const Caller& caller);

    struct Attempts {
        qint64 windowStartMs = 0;
        int count = 0;
    };

    BackendUsers& m_users;
    BackendSessions& m_sessions;
    const BackendConfig& m_config;
    std::function<void(const BackendUser&)> m_accountCreated;
    QHash<QString, Attempts> m_signInAttempts; // by e-mail, for the hour that began at windowStartMs
};

} // namespace localservice
