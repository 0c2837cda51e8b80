#pragma once

#include "BackendRoutes.h"
#include "FenxInitClass.h"
#include "LocalHttpServer.h"
#include "ObjectStorageRoutes.h"
#include "OpenAiRoutes.h"
#include "ServiceOptions.h"

namespace localservice {

// The routes of the service over one listening socket.
class LocalService {
public:
    LocalService(ServiceOptions options, ServiceConfig config);

    // Listens, writes the default data on first start and answers the port in use; 0 with the reason
    // in *problem when the service cannot start.
    quint16 start(QString* problem);
    // "http://HOST:PORT" as clients reach it.
    QString origin() const;

private:
    ServiceOptions m_options;
    FenxInitClass m_fenxInit;
    OpenAiRoutes m_openAi;
    BackendRoutes m_backend;
    ObjectStorageRoutes m_storage;
    LocalHttpServer m_server;
    quint16 m_port = 0;
};

} // namespace localservice
