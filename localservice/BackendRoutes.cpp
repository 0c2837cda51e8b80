/*
 * Owns the parts of the backend, joins them over one store and one configuration, and takes
 * requests through them. open() has to succeed before handle() is used, because it loads the
 * project ID that requests are checked against and opens the database. answer() applies the common
 * checks first, then offers the request to accounts, documents and functions in turn until one
 * returns an answer. New accounts come back through a callback that creates their first documents.
 */
#include "BackendRoutes.h"

#include "ApiRequest.h"
#include "BackendWire.h"
#include "HttpConnection.h"

#include <QDir>
#include <QUrl>

namespace localservice {

namespace {

// "/v1/account" has no closing slash because the bare path is a route as well; the other prefixes
// need something after them.
bool isBackendPath(const QString& path)
{
    for (const char* prefix : {"/v1/account", "/v1/databases/", "/v1/functions/", "/v1/health/"}) {
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool isLocalOrigin(const QByteArray& origin)
{
    const QString host = QUrl(QString::fromUtf8(origin)).host();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1");
}

} // namespace

// Members are built in the order the header declares them, so the store and config must stay
// declared before the parts that refer to them. The config is still at its defaults here and is
// filled by open(). The callback captures this, so the object must stay at its address.
BackendRoutes::BackendRoutes(QString dataDir, std::function<QString()> serviceOrigin)
    : m_dataDir(std::move(dataDir))
    , m_users(m_store)
    , m_sessions(m_store, m_config)
    , m_accounts(m_users, m_sessions, m_config, [this](const BackendUser& user) { accountCreated(user); })
    , m_documents(m_store)
    , m_functions(m_store, m_users, m_documents, m_config, m_dataDir, std::move(serviceOrigin))
{}

bool BackendRoutes::open(QString* problem)
{
    // A failed load is recognised by the text in *problem, so the pointer must not be null.
    m_config = BackendConfig::load(m_dataDir, problem);
    if (!problem->isEmpty() || !QDir().mkpath(m_dataDir))
        return false;
    // The folder has to exist by now, as the database file is created inside it.
    if (!m_store.open(QDir(m_dataDir).filePath(QStringLiteral("backend.db")), problem))
        return false;
    // Seeding writes documents and so needs the open database.
    m_documents.seed();
    return true;
}

bool BackendRoutes::handle(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    const ApiRequest request = ApiRequest::of(httpRequest);
    // On false the socket has not been touched, and the caller can still serve the request
    // otherwise.
    if (!isBackendPath(request.path))
        return false;
    // The connection writes nothing once the client has hung up.
    auto* connection = new HttpConnection(socket, request.closeAfterAnswer());
    connection->answer(answer(request));
    return true;
}

HttpAnswer BackendRoutes::answer(const ApiRequest& request)
{
    // Comes before the project check so that the version can be read without the header.
    if (request.method == "GET" && request.path == QLatin1String("/v1/health/version"))
        return backend::json(200, {{"version", backend::kVersion}});
    if (QString::fromUtf8(request.header("x-appwrite-project")) != m_config.projectId)
        return backend::error(
            404, "project_not_found",
            QStringLiteral("Project with the requested ID could not be found. Please check the "
                           "value of the X-Appwrite-Project header to ensure the correct project "
                           "ID is being used."));
    // Requests without an Origin header pass, as do GET requests from any origin.
    const QByteArray origin = request.header("origin");
    if (request.method != "GET" && !origin.isEmpty() && !isLocalOrigin(origin))
        return backend::error(
            403, "general_unknown_origin",
            QStringLiteral("Invalid Origin. Register your new client (%1) as a new Web platform on "
                           "your project console dashboard")
                .arg(QUrl(QString::fromUtf8(origin)).host()));
    // This only tests the syntax; the text is parsed again where it is used. An empty body is
    // allowed.
    if (!request.body.isEmpty() && !nlohmann::json::accept(request.body.toStdString()))
        return backend::error(400, "general_argument_invalid",
                              QStringLiteral("Request body is not valid JSON."));

    // Resolved once for the three handlers; an empty value stands for a guest.
    const std::optional<Caller> caller = m_sessions.callerOf(request);
    if (auto answer = m_accounts.handle(request, caller))
        return *answer;
    if (auto answer = m_documents.handle(request, caller))
        return *answer;
    if (auto answer = m_functions.handle(request, caller))
        return *answer;
    // Also reached for a known path with the wrong method, such as GET on an executions route,
    // which the functions decline.
    return backend::error(
        404, "general_route_not_found",
        QStringLiteral("The requested route was not found. Please refer to the API docs and try "
                       "again."));
}

void BackendRoutes::accountCreated(const BackendUser& user)
{
    // What the backend's account trigger does: a full daily balance and the user's own invitation code.
    const QString owner = QStringLiteral("user:") + user.id;
    // The owner is both reader and writer of the balance.
    m_documents.create(
        BackendDocuments::kCoins,
        {{"userId", user.id.toStdString()}, {"fenxCoin", m_config.dailyFenxCoin}, {"fenxCoinVip", 0}},
        {owner}, {owner});
    QString code;
    // Draws again while a document already holds the code, so that a code leads to one account.
    do {
        code = backend::randomHex(3).toUpper();
    } while (!m_documents.find(BackendDocuments::kInviteCodes, "inviteCode", code.toStdString()).empty());
    // Anyone may read the code, guests included. The empty writer list names no role that may
    // change it; the functions, acting with the server's rights, do not depend on it.
    m_documents.create(BackendDocuments::kInviteCodes,
                       {{"inviteCode", code.toStdString()},
                        {"inviteMaxTimes", m_config.inviteMaxTimes},
                        {"inviteCurrentTimes", 0},
                        {"userId", user.id.toStdString()}},
                       {QStringLiteral("any")}, {});
}

} // namespace localservice
