#pragma once

#include <QString>
#include <QStringList>

// Every key of the preference store. Times are milliseconds since the epoch, counters start at 0 when
// absent. The texts marked secret carry keys or credentials: they live in the secret store under the same
// name, never here (earlier versions kept them here enciphered with Salsa20Util).
namespace fenx::prefkeys {

inline const QString kOpenAiConfig = QStringLiteral("save-openai-config-key");          // text (JSON)
inline const QString kSystemMessage = QStringLiteral("systemMessageKey");               // text (JSON list)
inline const QString kSystemMessageVersion = QStringLiteral("systemMessageVersionKey"); // integer
inline const QString kGPT4RequestData = QStringLiteral("kGPT4RequestDataKey");          // text (JSON, secret)
inline const QString kFullCoinUpdateTimeChat = QStringLiteral("kFullCoinSpKeyUpdateTime");          // time
inline const QString kRemoteConfigUpdateTime = QStringLiteral("remoteConfigUpdateTimeSpKey");       // time
inline const QString kRemoteConfig = QStringLiteral("remoteConfigKey");                             // text
inline const QString kIsFirstStart = QStringLiteral("fenx_is_first_start");                         // flag
inline const QString kProxyServer = QStringLiteral("fenx_proxy_server");                            // text
inline const QString kProxyServerOnline = QStringLiteral("fenx_proxy_server_online");               // text
inline const QString kDynamicProxyUrl = QStringLiteral("dynamicProxyUrlSpKey");                     // text
inline const QString kDynamicProxyUrlUpdateTime = QStringLiteral("dynamicProxyUrlUpdateTimeSpKey"); // time
inline const QString kEnableSecurity = QStringLiteral("kEnableSecuritySpKey");                      // flag
inline const QString kAutoEnableSecurity = QStringLiteral("kAutoEnableSecuritySpKey");              // flag
inline const QString kAutoEnableSecurityTime = QStringLiteral("kAutoEnableSecurityTimeSpKey");      // time
inline const QString kTouchSecurityTimes = QStringLiteral("kTouchSecurityTimesSpKey");              // counter
inline const QString kLastTouchSecurityTime = QStringLiteral("kLastTouchSecurityTimeSpKey");        // time
inline const QString k35KeyUpdateTime = QStringLiteral("k35KeyUpdateTime");                         // time
inline const QString k4KeyUpdateTime = QStringLiteral("k4KeyUpdateTime");                           // time
inline const QString kLoginResult = QStringLiteral("fenx_login_result");   // text (JSON)
inline const QString kLoginSession = QStringLiteral("fenx_login_session"); // text
// The backend session credential (its fallback-cookie text) of the stored sign-in.
inline const QString kLoginCredential = QStringLiteral("fenx_login_credential");       // text (secret)
inline const QString kFullCoinUpdateTime = QStringLiteral("kFullCoinUpdateTimeSpKey"); // time
inline const QString kAliOSSData = QStringLiteral("kAliOSSDataSpKey");                 // text (JSON, secret)
inline const QString kFetchAliOSSDataTime = QStringLiteral("kFetchAliOSSDataTimeSpKey"); // time
inline const QString kPrivateOpenAiKey = QStringLiteral("save-private-openai-api-key");  // text (secret)
inline const QString kServerOpenAiKey = QStringLiteral("save-server-openai-api-key");    // text (secret)
// The OpenAI-compatible server the private key goes to, and the model asked there; absent: the service's
// proxies and the model the request picks. Written with the key, after its check passed.
inline const QString kPrivateOpenAiBaseUrl = QStringLiteral("save-private-openai-base-url"); // text
inline const QString kPrivateOpenAiModel = QStringLiteral("save-private-openai-model");      // text
inline const QString kUserConfig = QStringLiteral("save-user-config-key");                   // text (JSON)
inline const QString kServerOpenAiKeyUpdateTime = QStringLiteral("serverOpenAISpKeyUpdateTime"); // time
inline const QString kIsAcceptServer = QStringLiteral("isAcceptServer");                         // flag
inline const QString kFenxIsAcceptServer = QStringLiteral("fenx_is_accept_server");              // flag
inline const QString kAliUploadSizePrefix = QStringLiteral("aliUploadSizeSpKey"); // + local date: counter
inline const QString kAutoCodeExamplePageGuild = QStringLiteral("kAutoCodeExamplePageGuild"); // counter
inline const QString kAutoCodeGuild = QStringLiteral("kAutoCodeGuildSpKey");                  // counter
inline const QString kAnnouncementPrefix = QStringLiteral("announcementRemoteConfigSpKey"); // + key: counter
inline const QString kLastShowDialogTime = QStringLiteral("last_show_dialog_time");         // time
// The desktop window's place when it was last closed (WindowPlacement).
inline const QString kWindowPlacement = QStringLiteral("kWindowPlacementSpKey"); // text (JSON)
// The folder last chosen in a file or folder chooser, where the next one opens.
inline const QString kLastPickerFolder = QStringLiteral("kLastPickerFolderSpKey"); // text
// The display choices of DisplaySettings: the appearance ("light", "dark" or "system") and whether
// answers in the chat list are rendered as markdown.
inline const QString kDisplayAppearance = QStringLiteral("display-appearance");      // text
inline const QString kDisplayChatMarkdown = QStringLiteral("display-chat-markdown"); // flag
// Whether the chat database is copied into a snapshot once a day (SnapshotScheduler); absent: yes.
inline const QString kSnapshotsEnabled = QStringLiteral("snapshots-enabled"); // flag

// The cloud backup's WebDAV folder and user name; its password is a secret of this device, kept when
// the account signs out.
inline const QString kWebDavFolder = QStringLiteral("webDavFolderSpKey");   // text
inline const QString kWebDavUser = QStringLiteral("webDavUserSpKey");       // text
inline const QString kWebDavPassword = QStringLiteral("webDavPasswordKey"); // text (secret)

// Every secret, as sign-out removes them and the move from the preference store finds them.
inline const QStringList kSecrets{kGPT4RequestData, kLoginCredential, kAliOSSData, kPrivateOpenAiKey,
                                  kServerOpenAiKey};

} // namespace fenx::prefkeys
