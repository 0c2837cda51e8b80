/*
 * Issues, recognises and ends e-mail sessions kept in the sessions table. Creating one stores a
 * row with the hash of a random secret, while the plain secret leaves only inside the base64
 * credential, which is then wrapped in cookies and, if wanted, a fallback header. On a later
 * request the credential is pulled back out, decoded and matched by user, secret hash and expiry
 * in a single query. Store and configuration are held by reference, so both must outlive the
 * object.
 */
#include "BackendSessions.h"

#include "ApiRequest.h"
#include "BackendWire.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace localservice {

namespace {

// Yields 64 lower-case hexadecimal characters, compared as plain text in SQL. create and callerOf
// must hash alike, or stored sessions no longer match.
QString hashOf(const QString& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Reads the columns by position as id, user_id, created_ms, expire_ms, so the SELECT in byId has
// to keep that order.
std::optional<BackendSession> sessionOf(const std::vector<BackendStore::Row>& rows)
{
    if (rows.empty())
        return std::nullopt;
    const BackendStore::Row& row = rows.front();
    return BackendSession{row[0].toString(), row[1].toString(), row[2].toLongLong(), row[3].toLongLong()};
}

} // namespace

nlohmann::ordered_json BackendSession::toJson(const QString& email, bool current) const
{
    // The ordered type keeps insertion order, so the order of these assignments is the key order
    // on the wire.
    nlohmann::ordered_json session;
    session["$id"] = id.toStdString();
    session["$createdAt"] = backend::isoTime(createdMs).toStdString();
    session["userId"] = userId.toStdString();
    session["expire"] = backend::isoTime(expireMs).toStdString();
    session["provider"] = "email";
    session["providerUid"] = email.toStdString();
    for (const char* empty : {"providerAccessToken", "providerAccessTokenExpiry", "providerRefreshToken"})
        session[empty] = "";
    session["ip"] = "127.0.0.1";
    for (const char* unknown :
         {"osCode", "osName", "osVersion", "clientType", "clientCode", "clientName", "clientVersion",
          "clientEngine", "clientEngineVersion", "deviceName", "deviceBrand", "deviceModel"})
        session[unknown] = "";
    session["countryCode"] = "--";
    session["countryName"] = "Unknown";
    session["current"] = current;
    session["secret"] = "";
    return session;
}

BackendSessions::BackendSessions(BackendStore& store, const BackendConfig& config)
    : m_store(store)
    , m_config(config)
{}

QByteArray BackendSessions::cookieName() const
{
    // Names the cookies and also the key inside the fallback header; if it changes, credentials
    // that clients already hold are no longer found.
    return "a_session_" + m_config.projectId.toUtf8();
}

std::pair<BackendSession, QByteArray> BackendSessions::create(const QString& userId)
{
    const qint64 now = backend::nowMs();
    // Times are in milliseconds, hence the factor: 3600 seconds expire at now + 3600000.
    const BackendSession session{backend::uniqueId(), userId, now, now + m_config.sessionSeconds * 1000};
    const QString secret = backend::randomHex(64);
    m_store.query(
        "INSERT INTO sessions (id, user_id, secret_hash, created_ms, expire_ms) VALUES (?, ?, ?, ?, ?)",
        {session.id, userId, hashOf(secret), session.createdMs, session.expireMs});
    // Last point where the plain secret exists here; a lost credential cannot be rebuilt from the
    // table, only replaced by a new session.
    const nlohmann::json credential{{"id", userId.toStdString()}, {"secret", secret.toStdString()}};
    return {session, QByteArray::fromStdString(credential.dump()).toBase64()};
}

// The main cookie wins wherever it stands in the header, the "_legacy" one is only remembered
// until the loop ends, and the fallback header comes last. The result is still encoded, and empty
// when nothing was found.
QByteArray BackendSessions::credentialOf(const ApiRequest& request) const
{
    QByteArray legacy;
    for (const QByteArray& part : request.header("cookie").split(';')) {
        // Cuts at the first '=' only, so base64 padding survives: "name=abc=" gives the value
        // "abc=".
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = part.left(equals).trimmed();
        if (name == cookieName())
            return part.mid(equals + 1).trimmed();
        if (name == cookieName() + "_legacy")
            legacy = part.mid(equals + 1).trimmed();
    }
    if (!legacy.isEmpty())
        return legacy;
    // With exceptions switched off, text that is not JSON becomes a discarded value, which fails
    // the is_object test.
    const nlohmann::json fallback =
        nlohmann::json::parse(request.header("x-fallback-cookies").toStdString(), nullptr, false);
    if (fallback.is_object()) {
        const auto value = fallback.find(cookieName().toStdString());
        if (value != fallback.end() && value->is_string())
            return QByteArray::fromStdString(value->get<std::string>());
    }
    return {};
}

std::optional<Caller> BackendSessions::callerOf(const ApiRequest& request) const
{
    // Undoes escapes such as %3D for '='; a plain '+' is left as it is, so unescaped base64 passes
    // through unchanged.
    const QByteArray credential = QByteArray::fromPercentEncoding(credentialOf(request));
    const nlohmann::json decoded =
        nlohmann::json::parse(QByteArray::fromBase64(credential).toStdString(), nullptr, false);
    // is_object must come first, since value() throws on anything else. A missing key yields null,
    // which is no string, so the get calls below cannot throw.
    if (!decoded.is_object() || !decoded.value("id", nlohmann::json()).is_string() ||
        !decoded.value("secret", nlohmann::json()).is_string())
        return std::nullopt;
    // The comparison is strict: a session is already refused in the very millisecond of its
    // expire_ms.
    const auto rows = m_store.query(
        "SELECT id, user_id FROM sessions WHERE user_id = ? AND secret_hash = ? AND expire_ms > ?",
        {QString::fromStdString(decoded["id"].get<std::string>()),
         hashOf(QString::fromStdString(decoded["secret"].get<std::string>())), backend::nowMs()});
    if (rows.empty())
        return std::nullopt;
    // The row holds the session id first and Caller the user id first, hence the swapped indexes.
    return Caller{rows[0][1].toString(), rows[0][0].toString()};
}

// Unlike callerOf, this does not look at the expiry, so an expired session is still returned while
// its row exists.
std::optional<BackendSession> BackendSessions::byId(const QString& id) const
{
    return sessionOf(
        m_store.query("SELECT id, user_id, created_ms, expire_ms FROM sessions WHERE id = ?", {id}));
}

void BackendSessions::remove(const QString& id)
{
    m_store.query("DELETE FROM sessions WHERE id = ?", {id});
}

QList<std::pair<QByteArray, QByteArray>>
BackendSessions::credentialHeaders(const QByteArray& credential, qint64 expireMs, bool withFallback) const
{
    // The time is converted to UTC, so the quoted GMT is true; an expireMs of 0 gives "Thu, 01 Jan
    // 1970 00:00:00 GMT", a past date that makes a browser drop the cookie.
    const QByteArray expires = QDateTime::fromMSecsSinceEpoch(expireMs, Qt::UTC)
                                   .toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                                   .toLatin1();
    const QByteArray attributes = "; expires=" + expires + "; path=/; httponly";
    QList<std::pair<QByteArray, QByteArray>> headers{
        {"Set-Cookie", cookieName() + "_legacy=" + credential + attributes},
        {"Set-Cookie", cookieName() + "=" + credential + attributes + "; samesite=None"}};
    if (withFallback) {
        // The inner pair is read as key and value, so this dumps as an object, the shape
        // credentialOf searches.
        const nlohmann::json fallback{{cookieName().toStdString(), credential.toStdString()}};
        headers.append({"X-Fallback-Cookies", QByteArray::fromStdString(fallback.dump())});
    }
    return headers;
}

} // namespace localservice
