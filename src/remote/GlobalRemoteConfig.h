#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>

namespace fenx {

// Time-outs, periods and security-mode parameters of the network side.
struct NetworkParam {
    int streamRequestTimeOutMil = 20000;
    int streamReceiveTimeOutMil = 20000;
    int loadInviteDataMinDuration = 3;
    int chatUpdateHourDuration = 12;
    int requestLogLength = 3000;
    int proxyUrlUpdateHourDuration = 24;
    int resendDelay = 3;
    int fullCoinCheckHourDuration = 12;
    int securityModeErrorSize = 2;
    int securityModeDurationSec = 300;
    // Carried at the top level of the remote record ("SecurityProxyUrl"), not inside "NetworkParam".
    QStringList securityProxyUrl;
    int autoSecurityModeLengthDay = 7;
    int keyUpdateHourDuration = 20;
    int fetchAliOSSDataHourDuration = 2;
    // The longest a streamed chat request may take as a whole, milliseconds; a stream that keeps
    // trickling must still end.
    int streamTotalTimeOutMil = 600000;

    // The built-in values; the security proxy list comes from the deployment settings.
    static NetworkParam defaults();
    // The keys inside "NetworkParam"; securityProxyUrl is written by the whole record.
    nlohmann::ordered_json toJson() const;
    bool operator==(const NetworkParam&) const = default;
};

// Token bounds of one request.
struct LimitParam {
    int gpt35TokenMaxLimit = 15000;
    int gpt4TokenMaxLimit = 8000;
    int gpt35TokenMinLimit = 2048;
    int gpt4TokenMinLimit = 1024;
    int gpt35BigDivide = 2400;
    int gpt4BigDivide = 8000;

    nlohmann::ordered_json toJson() const;
    bool operator==(const LimitParam&) const = default;
};

struct AutoCodeParam {
    double gpt4AutoCodeStreamFee = 1.0;
    double gpt35AutoCodeStreamFee = 0.4;
    int maxToken = 5500;
    double temperature = 0.5;
    QString autoCodeExampleLink;
    int autoCodeShareDayLimit = 50;
    QString shareBottomCopy = QStringLiteral("本页面由，芬铎APP，一键生成\n点击链接，立即制作!");
    QString shareTitleDefaultImageUrl;
    int loadAutoCodeExampleMinDuration = 1;
    int userFeedBackHintTimes = 2;
    QString shareBaseUrl;
    bool enableUserChange = false;
    double chatItemPreviewHeight = 500.0;
    bool enableGuild = true;
    QString guildImageUrl;
    int guildShowTimes = 1;

    // The built-in values; the links and picture URLs come from the deployment settings.
    static AutoCodeParam defaults();
    nlohmann::ordered_json toJson() const;
    bool operator==(const AutoCodeParam&) const = default;
};

struct AnnouncementRemoteConfig {
    QString key;
    QString value;
    int popTimes = 0;
    QString platform;
    QString showScene;

    nlohmann::ordered_json toJson() const;
    bool operator==(const AnnouncementRemoteConfig&) const = default;
};

// One function switch rolled out to a share of the users.
struct NewFunction {
    QString key;
    // Share of the users as a fraction; 1.0 for all.
    double enablePercent = 0.0;
    // Operating-system names on which the switch is on ("macos|android"), or "all".
    QString enablePlatform;
    QString minAppVersionString;

    nlohmann::ordered_json toJson() const;
    bool operator==(const NewFunction&) const = default;
};

// The chat parameters the remote record proposes for a device that has none stored. The chat records
// convert it to their own parameter record; the defaults are the chat parameters' defaults.
struct RemoteOpenAiConfig {
    double temperature = 0.7;
    int maxTokens = 2048;
    int maxFenxCoinHintSize = 100000;
    int contextSize = 40;

    nlohmann::ordered_json toJson() const;
    bool operator==(const RemoteOpenAiConfig&) const = default;
};

// The remote configuration record. Immutable once installed: each successful load installs a new one
// and readers take the record in force at the moment they read.
struct GlobalRemoteConfig {
    QString version = QStringLiteral("1.8.8");
    QString iOSVersion = QStringLiteral("1.8.8");
    QString versionExtraContent;
    QString minAppVersionString = QStringLiteral("1.6.4");
    QString minAppVersionContent = QStringLiteral("1.6.4已不可用，请尽快升级！");
    QString androidUrl;
    QString iOSUrl;
    QString macUrl;
    QString windowsUrl;
    QString officialWebsite;
    QString projectId;
    QString projectServer;
    QString proxy;
    QStringList proxyUrlList;
    QStringList netUrlList;
    bool enableSMS = true;
    bool enableInviteCode = false;
    QString invitePassCode;
    int fenxCoinDayLimit = 20000;
    int randomACSize = 8;
    int defaultNetResultSize = 4;
    QString commentLink;
    int gpt4Fee = 8;
    double streamFee = 1.0;
    double gpt35StreamFee = 1.0;
    double gpt4StreamFee = 1.0;
    int systemMessageVersion = 2;
    int streamUsedMaxTokenLimitGPT35 = 30000;
    int streamUsedMaxTokenLimitGPT4 = 30000;
    AnnouncementRemoteConfig announcementRemoteConfig;
    QList<NewFunction> newFunctionList;
    RemoteOpenAiConfig newOpenAiConfig;
    NetworkParam networkParam;
    LimitParam limitParam;
    AutoCodeParam autoCodeParam;
    bool isIOS = false;

    // Every field at its built-in default, the deployment settings of the process context filling the
    // URLs, ids and codes, and isIOS from the platform.
    static GlobalRemoteConfig defaults();

    // The record under its remote keys, in the order of the remote record ("proxy" as "Porxy",
    // securityProxyUrl as the top-level "SecurityProxyUrl"; isIOS is not carried).
    nlohmann::ordered_json toJson() const;
    bool operator==(const GlobalRemoteConfig&) const = default;

    // The record in force; the all-defaults record until a load installs another.
    static std::shared_ptr<const GlobalRemoteConfig> current();
    // Replaces the record in force whole.
    static void install(std::shared_ptr<const GlobalRemoteConfig> config);
    static void install(GlobalRemoteConfig config);
    // Back to the all-defaults record, built from the process context at the next read.
    static void resetToDefaults();
};

} // namespace fenx
