/*
 * Supplies the built-in initial configuration record as UTF-8 JSON text whose links all point at
 * the service handing it out. The record is a raw string of versions, links, fees, limits,
 * timeouts and feature switches, with {{origin}} marking each place where the service's address
 * belongs. Those marks are filled anew on every call and nothing is kept between calls. The text
 * is not parsed here, so a stray comma in an edit shows up only when a reader parses the answer.
 * In the raw string \n stays two characters, which JSON then reads as a line break.
 */
#include "FenxInitClass.h"

namespace localservice {

namespace {

// Switches are listed with their usual state: 1.0 on for everyone, 0.0 off.
const char* const kRecord = R"({
  "AppVersionString": "1.9.6",
  "IOSAppVersionString": "1.9.6",
  "VersionExtraContent": "1. dudo 模式新增示例画廊\n2. 修复了若干已知问题",
  "MinAppVersionString": "1.6.4",
  "MinAppVersionContent": "1.6.4已不可用，请尽快升级！",
  "AppPackageAndroidUrl": "{{origin}}/download/fenx.apk",
  "IOSUrl": "{{origin}}/download/ios.html",
  "MacUrl": "{{origin}}/download/fenx.dmg",
  "WindowsUrl": "{{origin}}/download/fenx-setup.exe",
  "OfficialWebsite": "{{origin}}/site/",
  "ProjectID": "fenx-local",
  "ProjectServer": "{{origin}}/v1",
  "Porxy": "{{origin}}",
  "ProxyUrlList": [
    "{{origin}}"
  ],
  "NetUrlList": [
    "{{origin}}"
  ],
  "SecurityProxyUrl": [
    "{{origin}}/security"
  ],
  "EnableSMS": true,
  "EnableInviteCode": false,
  "InvitePassCode": "FENX2026",
  "FenxCoinDayLimit": 20000,
  "RandomACSize": 8,
  "DefaultNetResultSize": 4,
  "CommentLink": "{{origin}}/site/feedback.html",
  "GPT4Fee": 8,
  "StreamFee": 1.0,
  "Gpt35StreamFee": 1.0,
  "Gpt4StreamFee": 1.0,
  "SystemMessageVersion": 2,
  "StreamUsedMaxTokenLimitGPT35": 30000,
  "StreamUsedMaxTokenLimitGPT4": 30000,
  "Announcement": {
    "Key": "",
    "Value": "",
    "PopTimes": 0,
    "Platform": "",
    "ShowScene": ""
  },
  "NewFunctionList": [
    {"Key": "EnableGPT4", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableNet", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableAutoCode", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableFenxCoinCostHint", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableAuthAutoLogout", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableNewGPT4ApiKeyRequest", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableProxyAutoSwitch", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableSecurityModeSwitch", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableSystemMessageRequest", "EnablePercent": 0.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableNewLogRequest", "EnablePercent": 0.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "CommentLink", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "UserPagePrivateKey", "EnablePercent": 0.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "EnableInvite", "EnablePercent": 1.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"},
    {"Key": "InviteBlockRegister", "EnablePercent": 0.0, "EnablePlatform": "all", "MinAppVersionString": "1.0.0"}
  ],
  "NewOpenAiConfig": {
    "Temperature": 0.7,
    "MaxToken": 2048,
    "MaxFenxCoinHintSize": 100000,
    "ContextSize": 40
  },
  "NetworkParam": {
    "StreamRequestTimeOutMil": 20000,
    "StreamReceiveTimeOutMil": 20000,
    "LoadInviteDataMinDuration": 3,
    "ChatUpdateHourDuration": 12,
    "RequestLogLength": 3000,
    "ProxyUrlUpdateHourDuration": 24,
    "ResendDelay": 3,
    "FullCoinCheckHourDuration": 12,
    "SecurityModeErrorSize": 2,
    "SecurityModeDurationSec": 300,
    "AutoSecurityModeLengthDay": 7,
    "KeyUpdateHourDuration": 20,
    "FetchAliOSSDataHourDuration": 2
  },
  "LimitParam": {
    "Gpt35TokenMaxLimit": 15000,
    "Gpt4TokenMaxLimit": 8000,
    "Gpt35TokenMinLimit": 2048,
    "Gpt4TokenMinLimit": 1024,
    "Gpt35BigDivide": 2400,
    "Gpt4BigDivide": 8000
  },
  "AutoCodeParam": {
    "Gpt4AutoCodeStreamFee": 1.0,
    "Gpt35AutoCodeStreamFee": 0.4,
    "MaxToken": 5500,
    "Temperature": 0.5,
    "AutoCodeExampleLink": "{{origin}}/site/dudo-tutorial.html",
    "AutoCodeShareDayLimit": 50,
    "ShareBottomCopy": "本页面由，芬铎APP，一键生成\n点击链接，立即制作!",
    "ShareTitleDefaultImageUrl": "{{origin}}/site/share-banner.png",
    "LoadAutoCodeExampleMinDuration": 1,
    "UserFeedBackHintTimes": 2,
    "ShareBaseUrl": "{{origin}}/share/",
    "EnableUserChange": false,
    "ChatItemPreviewHeight": 500.0,
    "EnableGuild": true,
    "GuildImageUrl": "{{origin}}/site/dudo-guide.png",
    "GuildShowTimes": 1
  }
}
)";

} // namespace

// serviceOrigin is expected as scheme, host and optional port without a closing slash, because the
// record adds its own: "{{origin}}/v1" with an origin ending in '/' would come out with a double
// slash before v1. It is inserted as it stands, with no JSON escaping, so a quote or backslash in
// it would break the record. An empty origin leaves bare paths such as "/v1", and entries that
// consist of the mark alone become empty strings.
QByteArray defaultFenxInitRecord(const QString& serviceOrigin)
{
    // The record holds Chinese text, so it has to be decoded as UTF-8 before the replacement and
    // encoded again after it. replace changes every occurrence in the temporary string, never
    // kRecord itself, so a new link in the record needs only the mark and no change here.
    return QString::fromUtf8(kRecord).replace(QStringLiteral("{{origin}}"), serviceOrigin).toUtf8();
}

} // namespace localservice
