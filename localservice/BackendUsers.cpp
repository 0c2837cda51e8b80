/*
 * Keeps user accounts in the users table and checks their passwords. Reads by id or e-mail share
 * one column list and one row converter, while the salt and password hash are fetched only for
 * verification and never enter a BackendUser. E-mails are lower-cased on writing and on lookup, so
 * their case does not matter. Each change of name, prefs or password also moves updated_ms.
 */
#include "BackendUsers.h"

#include "BackendWire.h"

#include <QCryptographicHash>

namespace localservice {

namespace {

// userOf reads these by position, 0 to 6, so both must change together.
const char* const kColumns = "id, email, name, prefs, created_ms, updated_ms, password_ms";

QString hashOf(const QString& salt, const QString& password)
{
    // Salt first, then password: create, setPassword and verify all depend on this order, and
    // changing it would invalidate every stored hash.
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<BackendUser> userOf(const std::vector<BackendStore::Row>& rows)
{
    if (rows.empty())
        return std::nullopt;
    const BackendStore::Row& row = rows.front();
    BackendUser user;
    user.id = row[0].toString();
    user.email = row[1].toString();
    user.name = row[2].toString();
    // Unreadable or non-object text becomes {} instead of an exception, so an account read from
    // the table has an object as its prefs.
    user.prefs = nlohmann::ordered_json::parse(row[3].toString().toStdString(), nullptr, false);
    if (!user.prefs.is_object())
        user.prefs = nlohmann::ordered_json::object();
    user.createdMs = row[4].toLongLong();
    user.updatedMs = row[5].toLongLong();
    user.passwordMs = row[6].toLongLong();
    return user;
}

} // namespace

nlohmann::ordered_json BackendUser::toJson() const
{
    using backend::isoTime;
    // The table has no registration or access time, so created_ms and updated_ms each fill two
    // keys.
    nlohmann::ordered_json account;
    account["$id"] = id.toStdString();
    account["$createdAt"] = isoTime(createdMs).toStdString();
    account["$updatedAt"] = isoTime(updatedMs).toStdString();
    account["name"] = name.toStdString();
    account["registration"] = isoTime(createdMs).toStdString();
    account["status"] = true;
    account["labels"] = nlohmann::ordered_json::array();
    account["passwordUpdate"] = isoTime(passwordMs).toStdString();
    account["email"] = email.toStdString();
    account["phone"] = "";
    account["emailVerification"] = false;
    account["phoneVerification"] = false;
    account["prefs"] = prefs;
    account["accessedAt"] = isoTime(updatedMs).toStdString();
    return account;
}

BackendUsers::BackendUsers(BackendStore& store)
    : m_store(store)
{}

std::optional<BackendUser> BackendUsers::byId(const QString& id) const
{
    // The joined string is a temporary that lives until the whole expression ends, so its c_str()
    // stays valid during the query.
    return userOf(
        m_store.query((std::string("SELECT ") + kColumns + " FROM users WHERE id = ?").c_str(), {id}));
}

std::optional<BackendUser> BackendUsers::byEmail(const QString& email) const
{
    // SQLite compares text case-sensitively by default; lower-casing lets "A@B" find the stored
    // "a@b".
    return userOf(m_store.query((std::string("SELECT ") + kColumns + " FROM users WHERE email = ?").c_str(),
                                {email.toLower()}));
}

bool BackendUsers::create(const BackendUser& user, const QString& password)
{
    // Must come before the insert: a duplicate id or e-mail would break a constraint, and query
    // aborts the process on that.
    if (byId(user.id) || byEmail(user.email))
        return false;
    const QString salt = backend::randomHex(16);
    // Times and id come from the caller. Prefs left unset are stored as "null", which userOf reads
    // back as {}.
    m_store.query(
        "INSERT INTO users (id, email, password_salt, password_hash, name, prefs, created_ms, updated_ms, "
        "password_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {user.id, user.email.toLower(), salt, hashOf(salt, password), user.name,
         QString::fromStdString(user.prefs.dump()), user.createdMs, user.updatedMs, user.passwordMs});
    return true;
}

// An unknown e-mail and a wrong password give the same empty result. The account itself needs a
// second query, as the first fetches only salt and hash.
std::optional<BackendUser> BackendUsers::verify(const QString& email, const QString& password) const
{
    const auto rows =
        m_store.query("SELECT password_salt, password_hash FROM users WHERE email = ?", {email.toLower()});
    if (rows.empty() || hashOf(rows[0][0].toString(), password) != rows[0][1].toString())
        return std::nullopt;
    return byEmail(email);
}

void BackendUsers::setPassword(const QString& id, const QString& password)
{
    // A fresh salt on each change gives a new hash even for an unchanged password.
    const QString salt = backend::randomHex(16);
    const qint64 now = backend::nowMs();
    m_store.query(
        "UPDATE users SET password_salt = ?, password_hash = ?, password_ms = ?, updated_ms = ? WHERE id = ?",
        {salt, hashOf(salt, password), now, now, id});
}

void BackendUsers::setName(const QString& id, const QString& name)
{
    m_store.query("UPDATE users SET name = ?, updated_ms = ? WHERE id = ?", {name, backend::nowMs(), id});
}

// Replaces the stored prefs as a whole without merging, so the caller has to pass the complete
// object.
void BackendUsers::setPrefs(const QString& id, const nlohmann::ordered_json& prefs)
{
    m_store.query("UPDATE users SET prefs = ?, updated_ms = ? WHERE id = ?",
                  {QString::fromStdString(prefs.dump()), backend::nowMs(), id});
}

void BackendUsers::remove(const QString& id)
{
    // Sessions go first: if the process stops between the two statements, the account remains
    // without sessions, not sessions without an account.
    m_store.query("DELETE FROM sessions WHERE user_id = ?", {id});
    m_store.query("DELETE FROM users WHERE id = ?", {id});
}

std::optional<QString> BackendUsers::smsCodeSentTo(const QString& phone) const
{
    // Matches the phone text exactly and ignores sent_ms, so the age of the code is left to the
    // caller.
    const auto rows = m_store.query("SELECT code FROM sms_codes WHERE phone = ?", {phone});
    if (rows.empty())
        return std::nullopt;
    return rows[0][0].toString();
}

} // namespace localservice
