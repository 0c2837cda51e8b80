/*
 * Turns typed operations on sessions, accounts, documents and functions into HTTP requests with
 * JSON bodies, and their answers back into values or failures. Each operation fills a Request and
 * awaits call(), which alone builds the URL and headers, bounds the transfer and sorts out
 * failures; read() then converts the JSON where a typed result is wanted. The session credential
 * is the state shared between requests: a successful e-mail sign-in replaces it, and later calls
 * send it. configure() must run before the first request, since each URL starts with the endpoint
 * it stores.
 */
#include "remote/BackendClient.h"

#include "remote/BoundedRead.h"

#include "util/PeerJson.h"
#include "util/SecretSafeUrl.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <memory>

namespace fenx {

namespace {

// A synchronous function execution may take up to 30 seconds on the backend.
constexpr int kTransferTimeOutMs = 40000;
// Qt's transfer timeout starts anew whenever bytes move, so a slowly trickling answer could
// outlast it. This second limit is handed to the reader for the whole exchange.
constexpr int kTotalTimeOutMs = 90000;

// A missing member, a null and a number all read as "", so callers cannot tell an absent text from
// an empty one.
QString text(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Passes a failure on unchanged and runs readValue only on success. T has to be named by the
// caller, as it cannot be deduced. readValue may return a T or a BackendOutcome<T>; the second
// form lets a reader turn a well-formed answer into a failure, as listDocuments does.
template <typename T, typename Read>
BackendOutcome<T> read(const BackendOutcome<nlohmann::json>& answer, Read readValue)
{
    if (!answer.ok())
        return answer.failure();
    return readValue(answer.value());
}

// Absent members become empty texts, so a successful outcome does not prove that the id is filled.
BackendClient::Session session(const nlohmann::json& answer)
{
    return {text(answer, "$id"), text(answer, "userId"), text(answer, "expire")};
}

BackendClient::Account account(const nlohmann::json& answer)
{
    return {text(answer, "$id"), text(answer, "name"), text(answer, "email")};
}

// Keeps an id within one path segment: "a/b" becomes "a%2Fb".
QString pathPart(const QString& id)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(id));
}

// Both ids go into a single arg() call on purpose. With chained calls, the "%2" inside an encoded
// "a%2Fb" would be taken for the second place marker and overwritten.
QString documentsPath(const QString& databaseId, const QString& collectionId)
{
    return QStringLiteral("/databases/%1/collections/%2/documents")
        .arg(pathPart(databaseId), pathPart(collectionId));
}

} // namespace

// Type and message are filled in by one call, so a "%3" inside the type is not replaced. An answer
// without a type leaves a gap, as in "backend error 502 : text".
QString BackendFailure::describe() const
{
    if (!isBackendError())
        return message;
    return QStringLiteral("backend error %1 %2: %3").arg(code).arg(type, message);
}

// Request paths begin with "/", so one trailing slash is dropped here to avoid a double one: an
// endpoint ending in "/v1/" gives "/v1/account" and not "/v1//account".
void BackendClient::configure(const QString& endpoint, const QString& projectId)
{
    m_endpoint = endpoint.endsWith(QLatin1Char('/')) ? endpoint.chopped(1) : endpoint;
    m_projectId = projectId;
}

// The value a"b gives equal("name", ["a\"b"]): dumping a one-element array supplies the brackets,
// quotes and escapes. The attribute is inserted as given, so it must be a plain name.
QString BackendClient::equalQuery(const QString& attribute, const QString& value)
{
    const nlohmann::json values = nlohmann::json::array({value.toStdString()});
    return QStringLiteral("equal(\"%1\", %2)").arg(attribute, QString::fromStdString(values.dump()));
}

QString BackendClient::limitQuery(int limit)
{
    return QStringLiteral("limit(%1)").arg(limit);
}

// The request is taken by value so that it lives in the coroutine frame across the wait. The
// client itself must outlive the running task, because the credential may be written after the
// answer arrives.
QCoro::Task<BackendOutcome<nlohmann::json>> BackendClient::call(Request outgoing)
{
    QUrl url(m_endpoint + outgoing.path);
    if (!outgoing.queries.isEmpty()) {
        // Every query is percent-encoded whole, so its quotes, commas and brackets reach the backend as
        // written.
        QStringList items;
        // arg() replaces the lowest-numbered marker, here %1, and leaves both "%5" sequences
        // standing as encoded brackets. The encoded query is appended afterwards, so its own
        // percent signs are never read as markers. A first query limit(25) becomes
        // "queries%5B0%5D=limit%2825%29".
        for (qsizetype i = 0; i < outgoing.queries.size(); ++i)
            items.append(QStringLiteral("queries%5B%1%5D=").arg(i) +
                         QString::fromUtf8(QUrl::toPercentEncoding(outgoing.queries[i])));
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    // Every call carries the project's session or a password: none goes out in the clear.
    if (!maySendSecrets(url))
        co_return BackendFailure{0, QString(), insecureUrlError(url)};
    QNetworkRequest request = secretRequest(url);
    request.setTransferTimeout(kTransferTimeOutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-Appwrite-Project", m_projectId.toUtf8());
    request.setRawHeader("X-Appwrite-Response-Format", "1.4.0");
    // The credential below is the only session this client speaks for: cookies are neither kept nor
    // sent, so a forgotten session cannot linger in a cookie jar.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!m_credential.isEmpty())
        request.setRawHeader("X-Fallback-Cookies", m_credential);
    const QByteArray payload =
        outgoing.body ? QByteArray::fromStdString(outgoing.body->dump()) : QByteArray();
    // Qt leaves the reply to whoever sent the request; holding it in the frame releases it on
    // every way out.
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, outgoing.verb, payload));
    const BoundedBody body =
        co_await readBounded(reply.get(), {kMaxJsonAnswerBytes, kTransferTimeOutMs, kTotalTimeOutMs});
    if (!body.ok())
        co_return BackendFailure{0, QString(), body.failure};

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray& answer = body.bytes;
    if (!status.isValid())
        co_return BackendFailure{0, QString(), reply->errorString()};
    const int code = status.toInt();
    // An empty body counts as an empty object, so a success without content, such as a 204, is not
    // reported as a malformed answer.
    const nlohmann::json parsed =
        answer.isEmpty() ? nlohmann::json::object() : readPeerJson(answer, "the backend's answer");
    if (code >= 400) {
        // An error page that is not a JSON object still keeps its status as the code. At most 500
        // bytes of it become the message; the cut is by bytes and may split a character.
        if (!parsed.is_object())
            co_return BackendFailure{code, QString(), QString::fromUtf8(answer.left(500))};
        co_return BackendFailure{code, text(parsed, "type"), text(parsed, "message")};
    }
    // The code is 0 although a status below 400 arrived, so isBackendError() is false for this
    // failure.
    if (!parsed.is_object())
        co_return BackendFailure{0, QString(), QStringLiteral("the backend's answer is not a JSON object")};
    // Reached only after the status and shape checks, so a refused sign-in leaves the held
    // credential in place. An answer without the header leaves it too.
    if (outgoing.keepCredential) {
        const QByteArray credential = reply->rawHeader("X-Fallback-Cookies");
        if (!credential.isEmpty())
            m_credential = credential;
    }
    co_return parsed;
}

QCoro::Task<BackendOutcome<BackendClient::Session>> BackendClient::createEmailSession(QString email,
                                                                                      QString password)
{
    nlohmann::json body;
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    // The final true sets keepCredential; this is the one request that does so.
    Request request{"POST", QStringLiteral("/account/sessions/email"), {}, std::move(body), true};
    const auto answer = co_await call(std::move(request));
    co_return read<Session>(answer, session);
}

QCoro::Task<BackendOutcome<BackendClient::Session>> BackendClient::getSession(QString sessionId)
{
    Request request{"GET", QStringLiteral("/account/sessions/") + pathPart(sessionId)};
    const auto answer = co_await call(std::move(request));
    co_return read<Session>(answer, session);
}

// Ending a session does not clear the credential held here; setSessionCredential with an empty
// value does that.
QCoro::Task<BackendOutcome<nlohmann::json>> BackendClient::deleteSession(QString sessionId)
{
    Request request{"DELETE", QStringLiteral("/account/sessions/") + pathPart(sessionId)};
    co_return co_await call(std::move(request));
}

// Creating an account stores no credential, so createEmailSession has to follow before requests
// speak for the new account. An empty smsCode is left out of the body altogether.
QCoro::Task<BackendOutcome<BackendClient::Account>>
BackendClient::createAccount(QString email, QString password, QString name, QString smsCode)
{
    nlohmann::json body;
    body["userId"] = "unique()";
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["name"] = name.toStdString();
    if (!smsCode.isEmpty())
        body["smsCode"] = smsCode.toStdString();
    Request request{"POST", QStringLiteral("/account"), {}, std::move(body)};
    const auto answer = co_await call(std::move(request));
    co_return read<Account>(answer, account);
}

QCoro::Task<BackendOutcome<BackendClient::Account>> BackendClient::getAccount()
{
    Request request{"GET", QStringLiteral("/account")};
    const auto answer = co_await call(std::move(request));
    co_return read<Account>(answer, account);
}

QCoro::Task<BackendOutcome<BackendClient::Account>> BackendClient::updateName(QString name)
{
    nlohmann::json body;
    body["name"] = name.toStdString();
    Request request{"PATCH", QStringLiteral("/account/name"), {}, std::move(body)};
    const auto answer = co_await call(std::move(request));
    co_return read<Account>(answer, account);
}

QCoro::Task<BackendOutcome<nlohmann::json>> BackendClient::getPrefs()
{
    Request request{"GET", QStringLiteral("/account/prefs")};
    co_return co_await call(std::move(request));
}

QCoro::Task<BackendOutcome<nlohmann::json>>
BackendClient::listDocuments(QString databaseId, QString collectionId, QStringList queries)
{
    Request request{"GET", documentsPath(databaseId, collectionId), std::move(queries)};
    const auto answer = co_await call(std::move(request));
    // The return type is spelled out because the two branches return different types. An empty
    // "documents" array is a success with no matches; only an absent or non-array member fails.
    co_return read<nlohmann::json>(answer, [](const nlohmann::json& list) -> BackendOutcome<nlohmann::json> {
        const auto documents = list.find("documents");
        if (documents == list.end() || !documents->is_array())
            return BackendFailure{0, QString(),
                                  QStringLiteral("the backend's document list has no documents")};
        return *documents;
    });
}

QCoro::Task<BackendOutcome<nlohmann::json>> BackendClient::updateDocument(QString databaseId,
                                                                          QString collectionId,
                                                                          QString documentId,
                                                                          nlohmann::json data)
{
    nlohmann::json body;
    body["data"] = std::move(data);
    Request request{"PATCH",
                    documentsPath(databaseId, collectionId) + QLatin1Char('/') + pathPart(documentId),
                    {},
                    std::move(body)};
    co_return co_await call(std::move(request));
}

QCoro::Task<BackendOutcome<BackendClient::Execution>> BackendClient::createExecution(QString functionId,
                                                                                     QString body)
{
    nlohmann::json payload;
    // The body travels as a JSON string and not as nested JSON: {"a":1} is sent as "{\"a\":1}".
    payload["body"] = body.toStdString();
    // A synchronous run lets this one answer carry the function's response.
    payload["async"] = false;
    Request request{
        "POST", QStringLiteral("/functions/%1/executions").arg(pathPart(functionId)), {}, std::move(payload)};
    const auto answer = co_await call(std::move(request));
    // Success here means that the backend reported an execution, not that the function succeeded;
    // callers must look at status and responseStatusCode. The code stays 0 when it is absent or
    // not an integer.
    co_return read<Execution>(answer, [](const nlohmann::json& execution) {
        Execution result{text(execution, "status"), 0, text(execution, "responseBody")};
        if (const auto code = execution.find("responseStatusCode");
            code != execution.end() && code->is_number_integer())
            result.responseStatusCode = code->get<int>();
        return result;
    });
}

} // namespace fenx
