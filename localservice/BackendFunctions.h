#pragma once

#include "BackendConfig.h"
#include "BackendDocuments.h"
#include "BackendSessions.h"
#include "BackendStore.h"
#include "BackendUsers.h"
#include "HttpAnswer.h"

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace localservice {

struct ApiRequest;

// POST /v1/functions/{id}/executions {"body": <data text>, "async": false} (1.3: {"data": ...}): runs
// the function at once and answers 201 with the Execution record. Each function reads its data text as
// a JSON object and answers {"code": 1 on success, "message", ...}; an answer status of 400 or more
// makes the execution "failed". The three functions used before signing in (SMS code, invitation
// check, password change) run for guests; the others need a session.
class BackendFunctions {
public:
    BackendFunctions(BackendStore& store, BackendUsers& users, BackendDocuments& documents,
                     const BackendConfig& config, QString dataDir, std::function<QString()> serviceOrigin);

    std::optional<HttpAnswer> handle(const ApiRequest& request, const std::optional<Caller>& caller);

private:
    struct Result {
        int status = 200;
        nlohmann::ordered_json body;
    };
    using Data = nlohmann::json;

    static Result ok(const QString& message, nlohmann::ordered_json extra = nlohmann::ordered_json::object());
    static Result refused(const QString& message);

    Result run(const QString& function, const Data& data, const std::optional<Caller>& caller);

    // Accounts and coins.
    Result sendSmsCode(const Data& data);
    Result checkInviteCode(const Data& data);
    Result changePassword(const Data& data);
    Result deleteUser(const Data& data, const Caller& caller);
    Result fullFenxCoin(const Data& data, const Caller& caller);
    Result inviteUserRegister(const Data& data, const Caller& caller);
    Result rewardPage(const Caller& caller);
    // Keys, logs, storage and sharing.
    Result apiKey(const Data& data);
    Result newGpt4Key(const Caller& caller);
    Result systemMessage(const Data& data);
    Result initRequest();
    Result requestLog(const QString& function, const Data& data, const Caller& caller);
    Result aliyunOss(const Caller& caller);
    Result autoCodeShare(const Data& data, const Caller& caller);
    Result autoCodeExamples(const Data& data, const Caller& caller);

    BackendStore& m_store;
    BackendUsers& m_users;
    BackendDocuments& m_documents;
    const BackendConfig& m_config;
    QString m_dataDir;
    std::function<QString()> m_serviceOrigin;
};

} // namespace localservice
