/*
 * Answers the account requests: registration, sign-in, and reading or changing the caller's own
 * account, sessions and preferences. A request enters through handle, which claims paths under the
 * account prefix, lets registration and sign-in through without a caller, and demands a signed-in
 * caller for the rest. Users and sessions live in the two stores passed in by reference, which
 * must outlive this object. The only state kept here is the count of sign-in attempts per e-mail,
 * which is held in memory and starts afresh with each new object.
 */
#include "BackendAccounts.h"

#include "ApiRequest.h"
#include "BackendWire.h"
#include "JsonText.h"

#include <QRegularExpression>

namespace localservice {

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

HttpAnswer invalidArgument(const QString& message)
{
    return backend::error(400, "general_argument_invalid", message);
}

bool validEmail(const QString& email)
{
    // Needs one "@", a dot after it and no white space: "138$@a.b" passes since "$" is an ordinary
    // character here, while "a@b" fails.
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return email.size() <= 255 && pattern.match(email).hasMatch();
}

bool validCustomId(const QString& id)
{
    // One letter or digit plus up to 35 more characters makes the limit of 36. Parentheses aren't
    // accepted, so "unique()" can't be taken for a custom id.
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9][A-Za-z0-9._-]{0,35}$)"));
    return pattern.match(id).hasMatch();
}

} // namespace

BackendAccounts::BackendAccounts(BackendUsers& users, BackendSessions& sessions, const BackendConfig& config,
                                 std::function<void(const BackendUser&)> accountCreated)
    : m_users(users)
    , m_sessions(sessions)
    , m_config(config)
    , m_accountCreated(std::move(accountCreated))
{}

std::optional<HttpAnswer> BackendAccounts::handle(const ApiRequest& request,
                                                  const std::optional<Caller>& caller)
{
    static const QString prefix = QStringLiteral("/v1/account");
    // The slash is part of the test so that a path such as "/v1/accounts" is left to other
    // handlers.
    if (request.path != prefix && !request.path.startsWith(prefix + QLatin1Char('/')))
        return std::nullopt;
    const QString rest = request.path.mid(prefix.size());
    // With exceptions turned off, an empty or malformed body becomes a discarded value instead of
    // throwing. This matters because the body is parsed for GET requests too.
    const nlohmann::json body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    const QByteArray& method = request.method;

    // Registration and sign-in stand before the caller check, as whoever uses them has no session
    // yet.
    if (method == "POST" && rest.isEmpty())
        return create(body);
    if (method == "POST" && rest == QLatin1String("/sessions/email"))
        return signIn(request, body);
    // The lines below dereference the caller, so new routes that need one belong after this check.
    // A guest gets this 401 even for an unknown path under the prefix.
    if (!caller)
        return backend::error(401, "general_unauthorized_scope",
                              QStringLiteral("User (role: guests) missing scope (account)"));
    if (method == "GET" && rest.isEmpty())
        return backend::json(200, m_users.byId(caller->userId)->toJson());
    // "/sessions/" is 10 characters long, so mid(10) leaves the id: "/sessions/current" gives
    // "current".
    if ((method == "GET" || method == "DELETE") && rest.startsWith(QLatin1String("/sessions/")))
        return session(rest.mid(10), *caller, method == "DELETE");
    if (method == "PATCH" && rest == QLatin1String("/name"))
        return updateName(body, *caller);
    if (method == "GET" && rest == QLatin1String("/prefs"))
        return backend::json(200, m_users.byId(caller->userId)->prefs);
    if (method == "PATCH" && rest == QLatin1String("/prefs"))
        return updatePrefs(body, *caller);
    return std::nullopt;
}

HttpAnswer BackendAccounts::create(const nlohmann::json& body)
{
    QString id = textField(body, "userId");
    const QString email = textField(body, "email");
    const QString password = textField(body, "password");
    const QString name = textField(body, "name");
    // The service picks the id when asked to. This test has to come first, because validCustomId
    // would turn "unique()" away.
    if (id == QLatin1String("unique()"))
        id = backend::uniqueId();
    else if (!validCustomId(id))
        return invalidArgument(
            QStringLiteral("Invalid `userId` param: Parameter must contain at most 36 chars. Valid "
                           "chars are a-z, A-Z, 0-9, period, hyphen, and underscore. Can't start "
                           "with a special char"));
    if (!validEmail(email))
        return invalidArgument(QStringLiteral("Invalid `email` param: Value must be a valid email address"));
    if (password.size() < 8 || password.size() > 265)
        return invalidArgument(
            QStringLiteral("Invalid `password` param: Password must be between 8 and 265 characters "
                           "long, and should not be one of the commonly used password."));
    // A registration that carries a code must carry the one last sent to its phone (the name).
    const auto sentCode = m_users.smsCodeSentTo(name);
    if (body.contains("smsCode") && (!sentCode || textField(body, "smsCode") != *sentCode))
        return backend::error(400, "user_invalid_token", QStringLiteral("Invalid verification code."));
    if (name.size() > 128)
        return invalidArgument(
            QStringLiteral("Invalid `name` param: Value must be a valid string and at least 1 "
                           "chars and no longer than 128 chars"));
    const qint64 now = backend::nowMs();
    // The e-mail is stored in lower case and signIn lowers its input too, so the spelling at
    // sign-in need not match the one at registration.
    BackendUser user{
        id,   email.toLower(),
        name, nlohmann::ordered_json::parse(m_config.newAccountPrefs.toStdString(), nullptr, false),
        now,  now,
        now};
    // Configured text that doesn't parse to an object is replaced by {}, so a new account starts
    // with an object in any case.
    if (!user.prefs.is_object())
        user.prefs = nlohmann::ordered_json::object();
    if (!m_users.create(user, password))
        return backend::error(
            409, "user_already_exists",
            QStringLiteral("A user with the same id, email, or phone already exists in this project."));
    // Runs only after the user is stored, so a refused duplicate gets no documents.
    m_accountCreated(user);
    return backend::json(201, user.toJson());
}

HttpAnswer BackendAccounts::signIn(const ApiRequest& request, const nlohmann::json& body)
{
    const QString email = textField(body, "email").toLower();
    const qint64 now = backend::nowMs();
    // A first attempt inserts an entry whose window starts at 0, which the next test sees as long
    // expired and restarts at now. The reference stays valid because nothing else is inserted into
    // the hash before the method returns.
    Attempts& attempts = m_signInAttempts[email];
    if (now - attempts.windowStartMs >= kHourMs)
        attempts = Attempts{now, 0};
    // Counts successful sign-ins and refused ones alike. With a limit of 10, the tenth attempt is
    // still checked and reports 0 remaining; the eleventh gets 429 without its password being
    // looked at.
    ++attempts.count;
    const int limit = m_config.signInAttemptsPerHour;
    const QList<std::pair<QByteArray, QByteArray>> rateHeaders{
        {"X-RateLimit-Limit", QByteArray::number(limit)},
        {"X-RateLimit-Remaining", QByteArray::number(std::max(0, limit - attempts.count))},
        {"X-RateLimit-Reset", QByteArray::number((attempts.windowStartMs + kHourMs) / 1000)}};

    HttpAnswer answer;
    if (attempts.count > limit) {
        answer =
            backend::error(429, "general_rate_limit_exceeded",
                           QStringLiteral("Rate limit for the current endpoint has been exceeded. Please try "
                                          "again after some time."));
    } else if (const auto user = m_users.verify(email, textField(body, "password"))) {
        const auto [session, credential] = m_sessions.create(user->id);
        answer = backend::json(201, session.toJson(user->email, true));
        // This assigns the headers, so the rate headers have to be appended afterwards or they
        // would be lost.
        answer.headers =
            m_sessions.credentialHeaders(credential, session.expireMs, request.header("origin").isEmpty());
    } else {
        answer = backend::error(401, "user_invalid_credentials",
                                QStringLiteral("Invalid credentials. Please check the email and password."));
    }
    // Appended for all three outcomes, so a client can see its remaining attempts after a failure
    // as well.
    answer.headers += rateHeaders;
    return answer;
}

HttpAnswer BackendAccounts::session(const QString& id, const Caller& caller, bool remove)
{
    const QString sessionId = id == QLatin1String("current") ? caller.sessionId : id;
    const auto found = m_sessions.byId(sessionId);
    // Another user's session gives the same 404 as one that doesn't exist.
    if (!found || found->userId != caller.userId)
        return backend::error(404, "user_session_not_found",
                              QStringLiteral("The current user session could not be found."));
    if (!remove)
        return backend::json(
            200, found->toJson(m_users.byId(caller.userId)->email, sessionId == caller.sessionId));
    m_sessions.remove(sessionId);
    return HttpAnswer{204, "application/json", {}, {}};
}

HttpAnswer BackendAccounts::updateName(const nlohmann::json& body, const Caller& caller)
{
    const QString name = textField(body, "name");
    // The order of the tests matters: indexing a const JSON object with a missing key is
    // undefined, so contains has to come before body["name"].
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string() || name.size() > 128)
        return invalidArgument(
            QStringLiteral("Invalid `name` param: Value must be a valid string and at least 1 "
                           "chars and no longer than 128 chars"));
    m_users.setName(caller.userId, name);
    // Reads the user again so the answer shows what was stored.
    return backend::json(200, m_users.byId(caller.userId)->toJson());
}

HttpAnswer BackendAccounts::updatePrefs(const nlohmann::json& body, const Caller& caller)
{
    if (!body.is_object() || !body.contains("prefs") || !body["prefs"].is_object())
        return invalidArgument(QStringLiteral("Invalid `prefs` param: Value must be a valid object."));
    // The two JSON types differ, and going through text converts one to the other. Keys arrive in
    // sorted order, since nlohmann::json does not keep the order of the request.
    m_users.setPrefs(caller.userId, nlohmann::ordered_json::parse(body["prefs"].dump()));
    return backend::json(200, m_users.byId(caller.userId)->toJson());
}

} // namespace localservice
