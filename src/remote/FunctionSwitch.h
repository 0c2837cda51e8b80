#pragma once

#include <QString>

namespace fenx {

struct GlobalRemoteConfig;
class Services;

// The function switches the client consults, by their remote key.
namespace funckeys {
inline const QString kEnableGPT4 = QStringLiteral("EnableGPT4");
inline const QString kEnableNet = QStringLiteral("EnableNet");
inline const QString kEnableAutoCode = QStringLiteral("EnableAutoCode");
inline const QString kEnableFenxCoinCostHint = QStringLiteral("EnableFenxCoinCostHint");
inline const QString kEnableAuthAutoLogout = QStringLiteral("EnableAuthAutoLogout");
inline const QString kEnableNewGPT4ApiKeyRequest = QStringLiteral("EnableNewGPT4ApiKeyRequest");
inline const QString kEnableProxyAutoSwitch = QStringLiteral("EnableProxyAutoSwitch");
inline const QString kEnableSecurityModeSwitch = QStringLiteral("EnableSecurityModeSwitch");
inline const QString kEnableSystemMessageRequest = QStringLiteral("EnableSystemMessageRequest");
inline const QString kEnableNewLogRequest = QStringLiteral("EnableNewLogRequest");
inline const QString kCommentLink = QStringLiteral("CommentLink");
inline const QString kUserPagePrivateKey = QStringLiteral("UserPagePrivateKey");
inline const QString kEnableInvite = QStringLiteral("EnableInvite");
inline const QString kInviteBlockRegister = QStringLiteral("InviteBlockRegister");
} // namespace funckeys

// Whether the switch `key` of the record in force is on for userId. The last entry with that key
// decides; without one the answer is defaultValue. needLogin makes an empty userId always off. An entry
// whose minimum version cannot be read, or any entry while the running version cannot be read, is off.
bool funcEnable(const Services& services, const QString& key, const QString& userId, bool defaultValue = true,
                bool needLogin = false);

// Yes when userId falls in the first `percent` of 100 fixed buckets; percent outside 0..100 is no.
// The bucket is a stable hash of the id's UTF-8 bytes, the same in every run.
bool hitEnableFunc(const QString& userId, int percent);

// GPT-4 is allowed when "EnableGPT4" selects the signed-in user, else when the user's own flag says so.
bool sEnableGPT4(const Services& services, bool userFlag);

// Yes when the running version is older than the record's oldest usable version. An empty minimum, or
// one that cannot be read, is no minimum.
bool belowMinAppVersion(const Services& services);

// Logs each version of config that the gates above cannot read, with what it then means. Called once
// per installed record, so a bad record says so once, not on every question.
void warnUnreadableVersions(const GlobalRemoteConfig& config, const QString& runningVersion);

// A random entry of the record's web-search service list, or "" when it has none.
QString getNetUrl(const Services& services);

} // namespace fenx
