/*
 * Wires the parts of the service to one HTTP server and starts them. The constructor registers the
 * connection handler and the GET routes; start() then listens, learns the real port and prepares
 * the stored data. The parts receive origin() as a callback instead of a string, because the port
 * in it is not known until listening has succeeded.
 */
#include "LocalService.h"

#include "SiteFiles.h"

namespace localservice {

// Members are initialised in the order the class declares them. m_options must therefore come
// before the members that read dataDir, and m_backend before m_storage, which takes its store.
LocalService::LocalService(ServiceOptions options, ServiceConfig config)
    : m_options(std::move(options))
    , m_fenxInit(m_options.dataDir, std::move(config))
    , m_openAi(m_options.dataDir, [this] { return origin(); })
    , m_backend(m_options.dataDir, [this] { return origin(); })
    , m_storage(m_options.dataDir, m_backend.store(), [this] { return origin(); })
{
    m_server.setConnectionHandler([this](const QHttpServerRequest& request, QTcpSocket* socket) {
        // The first part that returns true owns the request, so the order decides who gets a path
        // that several would accept.
        return m_storage.handle(request, socket) || m_openAi.handle(request, socket) ||
               m_backend.handle(request, socket);
    });
    m_server.get(
        QStringLiteral("/health"), [](const QHttpServerRequest&) { return HttpAnswer::text(200, "ok"); },
        [](int status) { return HttpAnswer::text(status, "failing as asked"); });
    for (const QString& path : siteFilePaths()) {
        // The path is captured by value, since the loop variable is gone by the time a request
        // arrives.
        m_server.get(
            path, [path](const QHttpServerRequest&) { return siteFile(path); },
            [](int status) { return HttpAnswer::text(status, "failing as asked"); });
    }
    m_server.get(
        QStringLiteral("/1.1/classes/FenxInit"),
        [this](const QHttpServerRequest& request) { return m_fenxInit.query(request); },
        &FenxInitClass::error);
}

quint16 LocalService::start(QString* problem)
{
    // listen returns the port actually bound, which matters when port 0 asks the system to choose,
    // and 0 on failure.
    m_port = m_server.listen(m_options.address, m_options.port);
    if (m_port == 0) {
        *problem = QStringLiteral("cannot listen on %1:%2").arg(m_options.host).arg(m_options.port);
        return 0;
    }
    // The default record contains URLs built from origin(), so it can be written only once m_port
    // is set. The chain stops at the first step that fails.
    if (!m_fenxInit.ensureRecord(origin(), problem) || !m_openAi.ensureData(problem) ||
        !m_backend.open(problem))
        return 0;
    return m_port;
}

QString LocalService::origin() const
{
    // A wildcard address is reached on loopback.
    QHostAddress address = m_options.address;
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (address == QHostAddress::AnyIPv6)
        address = QHostAddress(QHostAddress::LocalHostIPv6);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

} // namespace localservice
