#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace fenx {

// Hosts, ids, application keys, proxies, domain suffixes, URLs and the cipher key of one deployment.
// The built-in defaults point at the local service on 127.0.0.1; a file in the user's configuration
// directory may override any of them.
class DeploymentSettings {
public:
    // The built-in defaults only.
    DeploymentSettings();

    // The built-in defaults overlaid with the keys of the JSON object in overridePath. A missing file
    // gives the defaults; a file that cannot be read or is not a JSON object gives the defaults and
    // describes the problem in *problem.
    static DeploymentSettings load(const QString& overridePath, QString* problem = nullptr);
    // Where the override file is looked for: <config dir>/deployment.json.
    static QString defaultOverridePath();

    QString text(const QString& key) const;
    // Replaces one value (a deployment that points elsewhere, a test that points at its own service).
    void set(const QString& key, const QJsonValue& value) { m_values.insert(key, value); }
    QJsonObject values() const { return m_values; }

    QString remoteConfigHost() const { return text(QStringLiteral("remoteConfigHost")); }
    QString leanCloudAppId() const { return text(QStringLiteral("leanCloudAppId")); }
    QString leanCloudAppKey() const { return text(QStringLiteral("leanCloudAppKey")); }
    QString backendEndpoint() const { return text(QStringLiteral("backendEndpoint")); }
    QString backendProjectId() const { return text(QStringLiteral("backendProjectId")); }
    QString accountMailDomain() const { return text(QStringLiteral("accountMailDomain")); }
    QString defaultProxyUrl() const { return text(QStringLiteral("defaultProxyUrl")); }
    QString securityProxyUrl() const { return text(QStringLiteral("securityProxyUrl")); }
    QString proxyHostSuffix() const { return text(QStringLiteral("proxyHostSuffix")); }
    QString relayHostSuffix() const { return text(QStringLiteral("relayHostSuffix")); }
    QString serviceDomainSuffix() const { return text(QStringLiteral("serviceDomainSuffix")); }
    QString webSearchUrl() const { return text(QStringLiteral("webSearchUrl")); }
    QString officialWebsite() const { return text(QStringLiteral("officialWebsite")); }
    QString invitePassCode() const { return text(QStringLiteral("invitePassCode")); }
    QString commentLink() const { return text(QStringLiteral("commentLink")); }
    QString autoCodeExampleLink() const { return text(QStringLiteral("autoCodeExampleLink")); }
    QString shareTitleDefaultImageUrl() const { return text(QStringLiteral("shareTitleDefaultImageUrl")); }
    QString shareBaseUrl() const { return text(QStringLiteral("shareBaseUrl")); }
    QString guildImageUrl() const { return text(QStringLiteral("guildImageUrl")); }
    QString pyScriptStylesheetUrl() const { return text(QStringLiteral("pyScriptStylesheetUrl")); }
    QString pyScriptScriptUrl() const { return text(QStringLiteral("pyScriptScriptUrl")); }
    QString umengAndroidKey() const { return text(QStringLiteral("umengAndroidKey")); }
    QString umengIosKey() const { return text(QStringLiteral("umengIosKey")); }
    // Hex texts: 64 digits of key, 16 of nonce.
    QString salsa20KeyHex() const { return text(QStringLiteral("salsa20Key")); }
    QString salsa20NonceHex() const { return text(QStringLiteral("salsa20Nonce")); }
    // A backend resource id (database, collection or function) by its role name.
    QString backendId(const QString& role) const;

private:
    QJsonObject m_values;
};

} // namespace fenx
