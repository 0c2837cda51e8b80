#pragma once

#include "BackendAccounts.h"
#include "BackendConfig.h"
#include "BackendDocuments.h"
#include "BackendFunctions.h"
#include "BackendSessions.h"
#include "BackendStore.h"
#include "BackendUsers.h"

#include <QString>
#include <functional>

class QHttpServerRequest;
class QTcpSocket;

namespace localservice {

struct ApiRequest;

// The backend subset the client uses, under /v1 in the backend's REST wire format (1.4), kept in
// <data>/backend.db. Every route but GET /v1/health/version needs the project header
// X-Appwrite-Project; a write from a foreign Origin is refused as the real server does.
class BackendRoutes {
public:
    // serviceOrigin: "http://HOST:PORT", for the addresses the functions hand out.
    BackendRoutes(QString dataDir, std::function<QString()> serviceOrigin);

    // Reads backend.json and opens the database; false with the reason in *problem.
    bool open(QString* problem);

    // Answers the request on its connection when it is a backend route; false otherwise.
    bool handle(const QHttpServerRequest& request, QTcpSocket* socket);

    // The database, where the object-storage endpoint checks the credentials the functions issued.
    BackendStore& store() { return m_store; }

private:
    HttpAnswer answer(const ApiRequest& request);
    void accountCreated(const BackendUser& user);

    QString m_dataDir;
    BackendConfig m_config;
    BackendStore m_store;
    BackendUsers m_users;
    BackendSessions m_sessions;
    BackendAccounts m_accounts;
    BackendDocuments m_documents;
    BackendFunctions m_functions;
};

} // namespace localservice
