#include "remote/GlobalRemoteConfig.h"

#include "platform/AppContext.h"

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

std::string text(const QString& value)
{
    return value.toStdString();
}

Json textList(const QStringList& values)
{
    Json list = Json::array();
    for (const QString& value : values)
        list.push_back(text(value));
    return list;
}

std::shared_ptr<const GlobalRemoteConfig>& recordInForce()
{
    static std::shared_ptr<const GlobalRemoteConfig> record;
    return record;
}

} // namespace

NetworkParam NetworkParam::defaults()
{
    NetworkParam param;
    param.securityProxyUrl = QStringList{AppContext::instance().settings.securityProxyUrl()};
    return param;
}

Json NetworkParam::toJson() const
{
    return Json{
        {"StreamRequestTimeOutMil", streamRequestTimeOutMil},
        {"StreamReceiveTimeOutMil", streamReceiveTimeOutMil},
        {"LoadInviteDataMinDuration", loadInviteDataMinDuration},
        {"ChatUpdateHourDuration", chatUpdateHourDuration},
        {"RequestLogLength", requestLogLength},
        {"ProxyUrlUpdateHourDuration", proxyUrlUpdateHourDuration},
        {"ResendDelay", resendDelay},
        {"FullCoinCheckHourDuration", fullCoinCheckHourDuration},
        {"SecurityModeErrorSize", securityModeErrorSize},
        {"SecurityModeDurationSec", securityModeDurationSec},
        {"AutoSecurityModeLengthDay", autoSecurityModeLengthDay},
        {"KeyUpdateHourDuration", keyUpdateHourDuration},
        {"FetchAliOSSDataHourDuration", fetchAliOSSDataHourDuration},
        {"StreamTotalTimeOutMil", streamTotalTimeOutMil},
    };
}

Json LimitParam::toJson() const
{
    return Json{
        {"Gpt35TokenMaxLimit", gpt35TokenMaxLimit}, {"Gpt4TokenMaxLimit", gpt4TokenMaxLimit},
        {"Gpt35TokenMinLimit", gpt35TokenMinLimit}, {"Gpt4TokenMinLimit", gpt4TokenMinLimit},
        {"Gpt35BigDivide", gpt35BigDivide},         {"Gpt4BigDivide", gpt4BigDivide},
    };
}

AutoCodeParam AutoCodeParam::defaults()
{
    const DeploymentSettings& settings = AppContext::instance().settings;
    AutoCodeParam param;
    param.autoCodeExampleLink = settings.autoCodeExampleLink();
    param.shareTitleDefaultImageUrl = settings.shareTitleDefaultImageUrl();
    param.shareBaseUrl = settings.shareBaseUrl();
    param.guildImageUrl = settings.guildImageUrl();
    return param;
}

Json AutoCodeParam::toJson() const
{
    return Json{
        {"Gpt4AutoCodeStreamFee", gpt4AutoCodeStreamFee},
        {"Gpt35AutoCodeStreamFee", gpt35AutoCodeStreamFee},
        {"MaxToken", maxToken},
        {"Temperature", temperature},
        {"AutoCodeExampleLink", text(autoCodeExampleLink)},
        {"AutoCodeShareDayLimit", autoCodeShareDayLimit},
        {"ShareBottomCopy", text(shareBottomCopy)},
        {"ShareTitleDefaultImageUrl", text(shareTitleDefaultImageUrl)},
        {"LoadAutoCodeExampleMinDuration", loadAutoCodeExampleMinDuration},
        {"UserFeedBackHintTimes", userFeedBackHintTimes},
        {"ShareBaseUrl", text(shareBaseUrl)},
        {"EnableUserChange", enableUserChange},
        {"ChatItemPreviewHeight", chatItemPreviewHeight},
        {"EnableGuild", enableGuild},
        {"GuildImageUrl", text(guildImageUrl)},
        {"GuildShowTimes", guildShowTimes},
    };
}

Json AnnouncementRemoteConfig::toJson() const
{
    return Json{{"Key", text(key)},
                {"Value", text(value)},
                {"PopTimes", popTimes},
                {"Platform", text(platform)},
                {"ShowScene", text(showScene)}};
}

Json NewFunction::toJson() const
{
    return Json{{"Key", text(key)},
                {"EnablePercent", enablePercent},
                {"EnablePlatform", text(enablePlatform)},
                {"MinAppVersionString", text(minAppVersionString)}};
}

Json RemoteOpenAiConfig::toJson() const
{
    return Json{{"Temperature", temperature},
                {"MaxToken", maxTokens},
                {"MaxFenxCoinHintSize", maxFenxCoinHintSize},
                {"ContextSize", contextSize}};
}

GlobalRemoteConfig GlobalRemoteConfig::defaults()
{
    const AppContext& context = AppContext::instance();
    const DeploymentSettings& settings = context.settings;
    GlobalRemoteConfig config;
    config.officialWebsite = settings.officialWebsite();
    config.projectId = settings.backendProjectId();
    config.projectServer = settings.backendEndpoint();
    config.proxy = settings.defaultProxyUrl();
    config.proxyUrlList = QStringList{settings.defaultProxyUrl()};
    config.netUrlList = QStringList{settings.webSearchUrl()};
    config.invitePassCode = settings.invitePassCode();
    config.commentLink = settings.commentLink();
    config.networkParam = NetworkParam::defaults();
    config.autoCodeParam = AutoCodeParam::defaults();
    config.isIOS = context.platform.os == OperatingSystem::IOS;
    return config;
}

Json GlobalRemoteConfig::toJson() const
{
    Json functions = Json::array();
    for (const NewFunction& function : newFunctionList)
        functions.push_back(function.toJson());
    return Json{
        {"AppVersionString", text(version)},
        {"IOSAppVersionString", text(iOSVersion)},
        {"VersionExtraContent", text(versionExtraContent)},
        {"MinAppVersionString", text(minAppVersionString)},
        {"MinAppVersionContent", text(minAppVersionContent)},
        {"AppPackageAndroidUrl", text(androidUrl)},
        {"IOSUrl", text(iOSUrl)},
        {"MacUrl", text(macUrl)},
        {"WindowsUrl", text(windowsUrl)},
        {"OfficialWebsite", text(officialWebsite)},
        {"ProjectID", text(projectId)},
        {"ProjectServer", text(projectServer)},
        {"Porxy", text(proxy)},
        {"ProxyUrlList", textList(proxyUrlList)},
        {"NetUrlList", textList(netUrlList)},
        {"EnableSMS", enableSMS},
        {"EnableInviteCode", enableInviteCode},
        {"InvitePassCode", text(invitePassCode)},
        {"FenxCoinDayLimit", fenxCoinDayLimit},
        {"RandomACSize", randomACSize},
        {"DefaultNetResultSize", defaultNetResultSize},
        {"CommentLink", text(commentLink)},
        {"GPT4Fee", gpt4Fee},
        {"StreamFee", streamFee},
        {"Gpt35StreamFee", gpt35StreamFee},
        {"Gpt4StreamFee", gpt4StreamFee},
        {"SystemMessageVersion", systemMessageVersion},
        {"StreamUsedMaxTokenLimitGPT35", streamUsedMaxTokenLimitGPT35},
        {"StreamUsedMaxTokenLimitGPT4", streamUsedMaxTokenLimitGPT4},
        {"Announcement", announcementRemoteConfig.toJson()},
        {"NewFunctionList", functions},
        {"NewOpenAiConfig", newOpenAiConfig.toJson()},
        {"NetworkParam", networkParam.toJson()},
        {"SecurityProxyUrl", textList(networkParam.securityProxyUrl)},
        {"LimitParam", limitParam.toJson()},
        {"AutoCodeParam", autoCodeParam.toJson()},
    };
}

std::shared_ptr<const GlobalRemoteConfig> GlobalRemoteConfig::current()
{
    auto& record = recordInForce();
    if (!record)
        record = std::make_shared<const GlobalRemoteConfig>(defaults());
    return record;
}

void GlobalRemoteConfig::install(std::shared_ptr<const GlobalRemoteConfig> config)
{
    recordInForce() = std::move(config);
}

void GlobalRemoteConfig::install(GlobalRemoteConfig config)
{
    install(std::make_shared<const GlobalRemoteConfig>(std::move(config)));
}

void GlobalRemoteConfig::resetToDefaults()
{
    recordInForce().reset();
}

} // namespace fenx
