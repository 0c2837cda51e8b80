#pragma once

#include "platform/AppContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <climits>
#include <memory>
#include <nlohmann/json.hpp>

namespace fenx {

// Each record below lists its fields once, in fields(): the key in the remote record, the member, and
// the rule it is read by. The parser reads and toJson() writes the record from that list alone; the
// order is the order of the remote record, which the cached record and other clients rely on. The
// member's type says the JSON type (text, number, yes/no, list, object).
namespace remotefield {

// Any value of the member's type.
struct AsIs {};
// An integer held to [low, high]: a value outside is taken as the nearest bound.
struct IntIn {
    int low;
    int high;
};
// A number held to [low, high] likewise.
struct RealIn {
    double low;
    double high;
};
// A sub-record's field that the remote record carries at its top level.
struct AtTop {};
// A list that an absent key empties (instead of keeping the record in force).
struct Fresh {};
// Read apart, first: the proxy list and the proxy chosen from it.
struct Proxies {};

// The ranges of the numbers the client computes with, so that no later sum, product or timer meets
// a negative, zero or huge operand it cannot take.
constexpr int kMaxTimeOutMs = 10 * 60 * 1000;
// A whole answer may stream for a long time, but not for ever.
constexpr int kMaxTotalTimeOutMs = 60 * 60 * 1000;
constexpr int kMaxWaitSeconds = 60;
constexpr int kMaxHours = 24 * 365;
constexpr int kMaxDays = 365 * 10;
constexpr int kMaxTokens = 10'000'000;
constexpr int kMaxCount = 1000;
constexpr double kMaxFee = 1000.0;
constexpr double kMaxTemperature = 2.0;

} // namespace remotefield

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
    static NetworkParam defaults(const DeploymentSettings& settings);
    // The keys inside "NetworkParam"; securityProxyUrl is written by the whole record.
    nlohmann::ordered_json toJson() const;
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("StreamRequestTimeOutMil", p.streamRequestTimeOutMil, IntIn{1000, kMaxTimeOutMs});
        field("StreamReceiveTimeOutMil", p.streamReceiveTimeOutMil, IntIn{1000, kMaxTimeOutMs});
        field("LoadInviteDataMinDuration", p.loadInviteDataMinDuration, IntIn{0, kMaxWaitSeconds});
        field("ChatUpdateHourDuration", p.chatUpdateHourDuration, IntIn{1, kMaxHours});
        field("RequestLogLength", p.requestLogLength, IntIn{0, 100000});
        field("ProxyUrlUpdateHourDuration", p.proxyUrlUpdateHourDuration, IntIn{0, kMaxHours});
        field("ResendDelay", p.resendDelay, IntIn{INT_MIN, kMaxWaitSeconds});
        field("FullCoinCheckHourDuration", p.fullCoinCheckHourDuration, IntIn{0, kMaxHours});
        field("SecurityModeErrorSize", p.securityModeErrorSize, IntIn{1, kMaxCount});
        field("SecurityModeDurationSec", p.securityModeDurationSec, IntIn{0, kMaxHours * 3600});
        field("SecurityProxyUrl", p.securityProxyUrl, AtTop{});
        field("AutoSecurityModeLengthDay", p.autoSecurityModeLengthDay, IntIn{0, kMaxDays});
        field("KeyUpdateHourDuration", p.keyUpdateHourDuration, IntIn{0, kMaxHours});
        field("FetchAliOSSDataHourDuration", p.fetchAliOSSDataHourDuration, IntIn{0, kMaxHours});
        field("StreamTotalTimeOutMil", p.streamTotalTimeOutMil, IntIn{1000, kMaxTotalTimeOutMs});
    }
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
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("Gpt35TokenMaxLimit", p.gpt35TokenMaxLimit, IntIn{1, kMaxTokens});
        field("Gpt4TokenMaxLimit", p.gpt4TokenMaxLimit, IntIn{1, kMaxTokens});
        field("Gpt35TokenMinLimit", p.gpt35TokenMinLimit, IntIn{1, kMaxTokens});
        field("Gpt4TokenMinLimit", p.gpt4TokenMinLimit, IntIn{1, kMaxTokens});
        field("Gpt35BigDivide", p.gpt35BigDivide, IntIn{0, kMaxTokens});
        field("Gpt4BigDivide", p.gpt4BigDivide, IntIn{0, kMaxTokens});
    }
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
    static AutoCodeParam defaults(const DeploymentSettings& settings);
    nlohmann::ordered_json toJson() const;
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("Gpt4AutoCodeStreamFee", p.gpt4AutoCodeStreamFee, RealIn{0.0, kMaxFee});
        field("Gpt35AutoCodeStreamFee", p.gpt35AutoCodeStreamFee, RealIn{0.0, kMaxFee});
        field("MaxToken", p.maxToken, IntIn{1, kMaxTokens});
        field("Temperature", p.temperature, RealIn{0.0, kMaxTemperature});
        field("AutoCodeExampleLink", p.autoCodeExampleLink, AsIs{});
        field("AutoCodeShareDayLimit", p.autoCodeShareDayLimit, IntIn{0, 1000000});
        field("ShareBottomCopy", p.shareBottomCopy, AsIs{});
        field("ShareTitleDefaultImageUrl", p.shareTitleDefaultImageUrl, AsIs{});
        field("LoadAutoCodeExampleMinDuration", p.loadAutoCodeExampleMinDuration, IntIn{0, kMaxWaitSeconds});
        field("UserFeedBackHintTimes", p.userFeedBackHintTimes, IntIn{0, kMaxCount});
        field("ShareBaseUrl", p.shareBaseUrl, AsIs{});
        field("EnableUserChange", p.enableUserChange, AsIs{});
        field("ChatItemPreviewHeight", p.chatItemPreviewHeight, RealIn{0.0, 10000.0});
        field("EnableGuild", p.enableGuild, AsIs{});
        field("GuildImageUrl", p.guildImageUrl, AsIs{});
        field("GuildShowTimes", p.guildShowTimes, IntIn{0, kMaxCount});
    }
    bool operator==(const AutoCodeParam&) const = default;
};

struct AnnouncementRemoteConfig {
    QString key;
    QString value;
    int popTimes = 0;
    QString platform;
    QString showScene;

    nlohmann::ordered_json toJson() const;
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("Key", p.key, AsIs{});
        field("Value", p.value, AsIs{});
        field("PopTimes", p.popTimes, IntIn{0, kMaxCount});
        field("Platform", p.platform, AsIs{});
        field("ShowScene", p.showScene, AsIs{});
    }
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
    // All four are required.
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("Key", p.key, AsIs{});
        field("EnablePercent", p.enablePercent, AsIs{});
        field("EnablePlatform", p.enablePlatform, AsIs{});
        field("MinAppVersionString", p.minAppVersionString, AsIs{});
    }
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
    template <class Self, class Field>
    static void fields(Self& p, Field&& field)
    {
        using namespace remotefield;
        field("Temperature", p.temperature, RealIn{0.0, kMaxTemperature});
        field("MaxToken", p.maxTokens, IntIn{1, kMaxTokens});
        field("MaxFenxCoinHintSize", p.maxFenxCoinHintSize, IntIn{0, INT_MAX});
        field("ContextSize", p.contextSize, IntIn{0, 10000});
    }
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

    // Every field at its built-in default, the deployment settings of the context filling the URLs, ids
    // and codes, and isIOS from its platform.
    static GlobalRemoteConfig defaults(const AppContext& context);

    // The record under its remote keys, in the order of the remote record ("proxy" as "Porxy",
    // securityProxyUrl as the top-level "SecurityProxyUrl"; isIOS is not carried).
    nlohmann::ordered_json toJson() const;
    // The sub-records' own fields follow their key ("SecurityProxyUrl" after "NetworkParam").
    template <class Self, class Field>
    static void fields(Self& c, Field&& field)
    {
        using namespace remotefield;
        field("AppVersionString", c.version, AsIs{});
        field("IOSAppVersionString", c.iOSVersion, AsIs{});
        field("VersionExtraContent", c.versionExtraContent, AsIs{});
        field("MinAppVersionString", c.minAppVersionString, AsIs{});
        field("MinAppVersionContent", c.minAppVersionContent, AsIs{});
        field("AppPackageAndroidUrl", c.androidUrl, AsIs{});
        field("IOSUrl", c.iOSUrl, AsIs{});
        field("MacUrl", c.macUrl, AsIs{});
        field("WindowsUrl", c.windowsUrl, AsIs{});
        field("OfficialWebsite", c.officialWebsite, AsIs{});
        field("ProjectID", c.projectId, AsIs{});
        field("ProjectServer", c.projectServer, AsIs{});
        field("Porxy", c.proxy, Proxies{});
        field("ProxyUrlList", c.proxyUrlList, Proxies{});
        field("NetUrlList", c.netUrlList, Fresh{});
        field("EnableSMS", c.enableSMS, AsIs{});
        field("EnableInviteCode", c.enableInviteCode, AsIs{});
        field("InvitePassCode", c.invitePassCode, AsIs{});
        field("FenxCoinDayLimit", c.fenxCoinDayLimit, AsIs{});
        field("RandomACSize", c.randomACSize, AsIs{});
        field("DefaultNetResultSize", c.defaultNetResultSize, IntIn{0, 100});
        field("CommentLink", c.commentLink, AsIs{});
        field("GPT4Fee", c.gpt4Fee, IntIn{0, int(kMaxFee)});
        field("StreamFee", c.streamFee, RealIn{0.0, kMaxFee});
        field("Gpt35StreamFee", c.gpt35StreamFee, RealIn{0.0, kMaxFee});
        field("Gpt4StreamFee", c.gpt4StreamFee, RealIn{0.0, kMaxFee});
        field("SystemMessageVersion", c.systemMessageVersion, AsIs{});
        field("StreamUsedMaxTokenLimitGPT35", c.streamUsedMaxTokenLimitGPT35, IntIn{0, kMaxTokens});
        field("StreamUsedMaxTokenLimitGPT4", c.streamUsedMaxTokenLimitGPT4, IntIn{0, kMaxTokens});
        field("Announcement", c.announcementRemoteConfig, AsIs{});
        field("NewFunctionList", c.newFunctionList, AsIs{});
        field("NewOpenAiConfig", c.newOpenAiConfig, AsIs{});
        field("NetworkParam", c.networkParam, AsIs{});
        field("LimitParam", c.limitParam, AsIs{});
        field("AutoCodeParam", c.autoCodeParam, AsIs{});
    }
    bool operator==(const GlobalRemoteConfig&) const = default;
};

// The remote record in force for a run: the all-defaults record until a load installs another.
// Immutable once installed, so a reader keeps the record it took for as long as it needs it.
class RemoteRecord {
public:
    explicit RemoteRecord(const AppContext& context)
        : m_context(context)
    {}
    RemoteRecord(const RemoteRecord&) = delete;
    RemoteRecord& operator=(const RemoteRecord&) = delete;

    std::shared_ptr<const GlobalRemoteConfig> current() const;
    // Replaces the record in force whole.
    void install(std::shared_ptr<const GlobalRemoteConfig> config) { m_record = std::move(config); }
    void install(GlobalRemoteConfig config);
    // Back to the all-defaults record, built from the context at the next read (so settings changed
    // meanwhile count).
    void resetToDefaults() { m_record.reset(); }

    // Whether a fetch from the remote-configuration service has succeeded in this run.
    bool fetchedFromLeanCloud = false;

private:
    const AppContext& m_context;
    mutable std::shared_ptr<const GlobalRemoteConfig> m_record;
};

} // namespace fenx
