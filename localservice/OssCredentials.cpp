/*
 * Issues random temporary credentials and looks them up by access key id, with the oss_credentials
 * table as the only state. issue() also clears out old rows, so the table is tidied whenever a new
 * set is made.
 */
#include "OssCredentials.h"

#include "BackendWire.h"

namespace localservice {

namespace {

// Expired sets stay for a day, so find() can still return them.
constexpr qint64 kForgetAfterMs = 24LL * 3600 * 1000;

} // namespace

OssCredentials::OssCredentials(BackendStore& store)
    : m_store(store)
{}

OssCredential OssCredentials::issue(const QString& userId, qint64 nowMs, qint64 lifetimeSeconds)
{
    m_store.query("DELETE FROM oss_credentials WHERE expiration_ms < ?", {nowMs - kForgetAfterMs});
    OssCredential credential;
    credential.accessKeyId = QStringLiteral("STS.local") + backend::randomHex(8);
    credential.accessKeySecret = backend::randomHex(16);
    // With nowMs 1500999 and a lifetime of 60 this gives 1560000, so a set may end up to 999 ms
    // early.
    credential.securityToken = backend::randomHex(32);
    // Whole seconds, as the expiration text carries them.
    credential.expirationMs = (nowMs / 1000 + lifetimeSeconds) * 1000;
    credential.userId = userId;
    m_store.query("INSERT INTO oss_credentials (access_key_id, access_key_secret, security_token, "
                  "expiration_ms, user_id, created_ms) VALUES (?, ?, ?, ?, ?, ?)",
                  {credential.accessKeyId, credential.accessKeySecret, credential.securityToken,
                   credential.expirationMs, credential.userId, nowMs});
    return credential;
}

// Does not look at the expiration: a caller must compare expirationMs itself. The row indexes
// below follow the column order of the SELECT.
std::optional<OssCredential> OssCredentials::find(const QString& accessKeyId)
{
    const auto rows = m_store.query("SELECT access_key_secret, security_token, expiration_ms, user_id FROM "
                                    "oss_credentials WHERE access_key_id = ?",
                                    {accessKeyId});
    if (rows.empty())
        return std::nullopt;
    const BackendStore::Row& row = rows.front();
    return OssCredential{accessKeyId, row[0].toString(), row[1].toString(), row[2].toLongLong(),
                         row[3].toString()};
}

} // namespace localservice
