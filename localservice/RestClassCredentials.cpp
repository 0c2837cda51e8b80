/*
 * Checks the X-LC headers of a request against the configured credentials. The application id is
 * compared first; then a signature, when one is sent, decides alone, and the plain key is looked
 * at only when the signature is absent or empty.
 */
#include "RestClassCredentials.h"

#include "SameSecret.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>

namespace localservice {

// Keeps a reference, so the config must outlive this object.
RestClassCredentials::RestClassCredentials(const ServiceConfig& config)
    : m_config(config)
{}

bool RestClassCredentials::accepts(const QHttpServerRequest& request, qint64 nowMs) const
{
    if (QString::fromUtf8(request.value("X-LC-Id")) != m_config.leanCloudAppId)
        return false;
    const QByteArray sign = request.value("X-LC-Sign");
    return sign.isEmpty() ? keyAccepted(request.value("X-LC-Key")) : signatureAccepted(sign, nowMs);
}

bool RestClassCredentials::keyAccepted(const QByteArray& key) const
{
    static const QByteArray master = ",master";
    // The suffix selects the key to compare with and is then cut off: "abc,master" is compared as
    // "abc" with the master key.
    if (key.endsWith(master))
        return !m_config.leanCloudMasterKey.isEmpty() &&
               sameSecret(key.chopped(master.size()), m_config.leanCloudMasterKey.toUtf8());
    return sameSecret(key, m_config.leanCloudAppKey.toUtf8());
}

bool RestClassCredentials::signatureAccepted(const QByteArray& sign, qint64 nowMs) const
{
    const QList<QByteArray> parts = sign.split(',');
    const bool withMaster = parts.size() == 3 && parts[2] == "master";
    if (parts.size() != 2 && !withMaster)
        return false;
    const QString key = withMaster ? m_config.leanCloudMasterKey : m_config.leanCloudAppKey;
    bool isNumber = false;
    const qint64 signedAt = parts[1].toLongLong(&isNumber);
    if (key.isEmpty() || !isNumber || qAbs(nowMs - signedAt) > kSignatureWindowMs)
        return false;
    // The digest covers the time exactly as it was sent, so a header with an altered time no
    // longer matches. toHex gives lower case, hence the toLower on the client's digest below.
    const QByteArray expected =
        QCryptographicHash::hash(parts[1] + key.toUtf8(), QCryptographicHash::Md5).toHex();
    return sameSecret(parts[0].toLower(), expected);
}

} // namespace localservice
