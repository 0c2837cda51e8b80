#pragma once

#include "BackendSessions.h"
#include "BackendStore.h"
#include "HttpAnswer.h"

#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

namespace localservice {

struct ApiRequest;

// The database "TEST_DATABASE_ID" and its collections, each document a JSON object of attributes
// with its permissions:
//   TEST_COLLECTION_ID_FENX_COIN    userId, fenxCoin, fenxCoinVip   read and update by the owner
//   TEST_COLLECTION_ID_INVITE_CODE  inviteCode, inviteMaxTimes, inviteCurrentTimes, userId   read by anyone
//   TEST_COLLECTION_ID_AI_ACCOUNT   apiKeys, state, currentMoney   read and update by signed-in users
// Routes: GET  /v1/databases/{db}/collections/{col}/documents?queries[]=...
//         PATCH /v1/databases/{db}/collections/{col}/documents/{id}  {"data": {...}}
class BackendDocuments {
public:
    static constexpr const char* kDatabase = "TEST_DATABASE_ID";
    static constexpr const char* kCoins = "TEST_COLLECTION_ID_FENX_COIN";
    static constexpr const char* kInviteCodes = "TEST_COLLECTION_ID_INVITE_CODE";
    static constexpr const char* kAiAccounts = "TEST_COLLECTION_ID_AI_ACCOUNT";

    explicit BackendDocuments(BackendStore& store);

    // Writes the service accounts and invitation codes a fresh backend starts with.
    void seed();

    std::optional<HttpAnswer> handle(const ApiRequest& request, const std::optional<Caller>& caller);

    // For the functions, which act with the server's rights: the documents of a collection whose
    // attribute equals value (all with an empty attribute), each with its "$id".
    std::vector<nlohmann::ordered_json> find(const char* collection, const char* attribute = "",
                                             const nlohmann::json& value = {}) const;
    std::optional<nlohmann::ordered_json> byId(const char* collection, const QString& id) const;
    // Creates a document; readers and writers are permission roles such as "any", "users", "user:<id>".
    QString create(const char* collection, const nlohmann::ordered_json& data, const QStringList& readers,
                   const QStringList& writers);
    // Replaces the given attributes of a document.
    void update(const char* collection, const QString& id, const nlohmann::ordered_json& changes);
    void remove(const char* collection, const QString& id);

private:
    HttpAnswer list(const QString& collection, const ApiRequest& request, const QStringList& roles) const;
    HttpAnswer patch(const QString& collection, const QString& id, const ApiRequest& request,
                     const QStringList& roles);
    nlohmann::ordered_json wire(const QString& collection, const BackendStore::Row& row) const;

    BackendStore& m_store;
};

} // namespace localservice
