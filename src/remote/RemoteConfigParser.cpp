#include "remote/RemoteConfigParser.h"

#include "platform/AppContext.h"
#include "util/PeerJson.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <cmath>

// How a remote record is read, and which faults abandon it:
// - Wrong JSON type: every field has one JSON type (text, number, yes/no, list, object); any other type,
//   wherever it appears, throws RemoteConfigFormatError and the load is abandoned. So do a record that
//   is not a JSON object, a function switch without all four fields, and a record with neither proxy
//   list entries nor "Porxy".
// - Ordinary fault: a number where an integer is due that is not whole or does not fit. It throws
//   RemoteConfigValueError, which the four parameter sub-records catch to fall back to their defaults.
//   The two lists have no ordinary fault to catch: a list element that is not a text is left out, and
//   a function switch has only text and real fields, so only wrong types can fail there.
// - Numbers the client computes with (time-outs, periods, counts, fees, token limits, context size)
//   are held to the range given where they are read: a value outside it is taken as the nearest
//   bound, so no later sum, product or timer meets a negative, zero or huge operand it cannot take.
// - JSON null anywhere reads as an absent key.
// - A document nested deeper than the peer limit is not JSON to this parser.

namespace fenx {

namespace {

using Json = nlohmann::json;

const Json* present(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected)
{
    throw RemoteConfigFormatError(std::string("\"") + key + "\" is not " + expected);
}

QString asText(const Json& value, const char* key)
{
    if (!value.is_string())
        wrongType(key, "a text");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

int asInt(const Json& value, const char* key)
{
    if (!value.is_number())
        wrongType(key, "a number");
    const auto unfit = [key] {
        return RemoteConfigValueError(std::string("\"") + key + "\" is not an integer in range");
    };
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(INT_MAX))
            throw unfit();
        return static_cast<int>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < INT_MIN || number > INT_MAX)
            throw unfit();
        return static_cast<int>(number);
    }
    const double number = value.get<double>();
    if (std::trunc(number) != number || number < INT_MIN || number > INT_MAX)
        throw unfit();
    return static_cast<int>(number);
}

double asReal(const Json& value, const char* key)
{
    if (!value.is_number())
        wrongType(key, "a number");
    return value.get<double>();
}

// An integer read as asInt, held to [low, high].
auto intIn(int low, int high)
{
    return
        [low, high](const Json& value, const char* key) { return std::clamp(asInt(value, key), low, high); };
}

// A real read as asReal, held to [low, high].
auto realIn(double low, double high)
{
    return [low, high](const Json& value, const char* key) {
        const double number = asReal(value, key);
        return number >= low ? std::min(number, high) : low;
    };
}

// The ranges of the numbers the client computes with.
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

bool asFlag(const Json& value, const char* key)
{
    if (!value.is_boolean())
        wrongType(key, "yes or no");
    return value.get<bool>();
}

const Json& asObject(const Json& value, const char* key)
{
    if (!value.is_object())
        wrongType(key, "an object");
    return value;
}

// The text elements of a list; any other element is left out.
QStringList asTextList(const Json& value, const char* key)
{
    if (!value.is_array())
        wrongType(key, "a list");
    QStringList list;
    qsizetype skipped = 0;
    for (const Json& element : value) {
        if (element.is_string())
            list.append(QString::fromStdString(element.get_ref<const std::string&>()));
        else
            ++skipped;
    }
    if (skipped > 0)
        qWarning().noquote() << "remote config:" << skipped << "entries of" << key
                             << "are not texts and are left out";
    return list;
}

template <typename T, typename Read>
void take(const Json& object, const char* key, T& field, Read read)
{
    if (const Json* value = present(object, key))
        field = read(*value, key);
}

// Reads an optional parameter sub-record: absent gives the defaults, present overrides them key by
// key, and an ordinary fault inside gives the defaults again.
template <typename Param, typename Fill>
Param readParam(const Json& root, const char* key, const Param& defaults, Fill fill)
{
    const Json* value = present(root, key);
    if (!value)
        return defaults;
    const Json& object = asObject(*value, key);
    Param param = defaults;
    try {
        fill(object, param);
    } catch (const RemoteConfigValueError& error) {
        qWarning().noquote() << "remote config:" << key << "falls back to its defaults:" << error.what();
        return defaults;
    }
    return param;
}

NetworkParam readNetworkParam(const Json& root)
{
    return readParam(root, "NetworkParam", NetworkParam::defaults(), [&root](const Json& o, NetworkParam& p) {
        take(o, "StreamRequestTimeOutMil", p.streamRequestTimeOutMil, intIn(1000, kMaxTimeOutMs));
        take(o, "StreamReceiveTimeOutMil", p.streamReceiveTimeOutMil, intIn(1000, kMaxTimeOutMs));
        take(o, "LoadInviteDataMinDuration", p.loadInviteDataMinDuration, intIn(0, kMaxWaitSeconds));
        take(o, "ChatUpdateHourDuration", p.chatUpdateHourDuration, intIn(1, kMaxHours));
        take(o, "RequestLogLength", p.requestLogLength, intIn(0, 100000));
        take(o, "ProxyUrlUpdateHourDuration", p.proxyUrlUpdateHourDuration, intIn(0, kMaxHours));
        take(o, "ResendDelay", p.resendDelay, intIn(INT_MIN, kMaxWaitSeconds));
        take(o, "FullCoinCheckHourDuration", p.fullCoinCheckHourDuration, intIn(0, kMaxHours));
        take(o, "SecurityModeErrorSize", p.securityModeErrorSize, intIn(1, kMaxCount));
        take(o, "SecurityModeDurationSec", p.securityModeDurationSec, intIn(0, kMaxHours * 3600));
        take(root, "SecurityProxyUrl", p.securityProxyUrl, asTextList);
        take(o, "AutoSecurityModeLengthDay", p.autoSecurityModeLengthDay, intIn(0, kMaxDays));
        take(o, "KeyUpdateHourDuration", p.keyUpdateHourDuration, intIn(0, kMaxHours));
        take(o, "FetchAliOSSDataHourDuration", p.fetchAliOSSDataHourDuration, intIn(0, kMaxHours));
        take(o, "StreamTotalTimeOutMil", p.streamTotalTimeOutMil, intIn(1000, kMaxTotalTimeOutMs));
    });
}

LimitParam readLimitParam(const Json& root)
{
    return readParam(root, "LimitParam", LimitParam{}, [](const Json& o, LimitParam& p) {
        take(o, "Gpt35TokenMaxLimit", p.gpt35TokenMaxLimit, intIn(1, kMaxTokens));
        take(o, "Gpt4TokenMaxLimit", p.gpt4TokenMaxLimit, intIn(1, kMaxTokens));
        take(o, "Gpt35TokenMinLimit", p.gpt35TokenMinLimit, intIn(1, kMaxTokens));
        take(o, "Gpt4TokenMinLimit", p.gpt4TokenMinLimit, intIn(1, kMaxTokens));
        take(o, "Gpt35BigDivide", p.gpt35BigDivide, intIn(0, kMaxTokens));
        take(o, "Gpt4BigDivide", p.gpt4BigDivide, intIn(0, kMaxTokens));
    });
}

AutoCodeParam readAutoCodeParam(const Json& root)
{
    return readParam(root, "AutoCodeParam", AutoCodeParam::defaults(), [](const Json& o, AutoCodeParam& p) {
        take(o, "Gpt4AutoCodeStreamFee", p.gpt4AutoCodeStreamFee, realIn(0.0, kMaxFee));
        take(o, "Gpt35AutoCodeStreamFee", p.gpt35AutoCodeStreamFee, realIn(0.0, kMaxFee));
        take(o, "MaxToken", p.maxToken, intIn(1, kMaxTokens));
        take(o, "Temperature", p.temperature, realIn(0.0, kMaxTemperature));
        take(o, "AutoCodeExampleLink", p.autoCodeExampleLink, asText);
        take(o, "AutoCodeShareDayLimit", p.autoCodeShareDayLimit, intIn(0, 1000000));
        take(o, "ShareBottomCopy", p.shareBottomCopy, asText);
        take(o, "ShareTitleDefaultImageUrl", p.shareTitleDefaultImageUrl, asText);
        take(o, "LoadAutoCodeExampleMinDuration", p.loadAutoCodeExampleMinDuration,
             intIn(0, kMaxWaitSeconds));
        take(o, "UserFeedBackHintTimes", p.userFeedBackHintTimes, intIn(0, kMaxCount));
        take(o, "ShareBaseUrl", p.shareBaseUrl, asText);
        take(o, "EnableUserChange", p.enableUserChange, asFlag);
        take(o, "ChatItemPreviewHeight", p.chatItemPreviewHeight, realIn(0.0, 10000.0));
        take(o, "EnableGuild", p.enableGuild, asFlag);
        take(o, "GuildImageUrl", p.guildImageUrl, asText);
        take(o, "GuildShowTimes", p.guildShowTimes, intIn(0, kMaxCount));
    });
}

RemoteOpenAiConfig readOpenAiConfig(const Json& root)
{
    return readParam(root, "NewOpenAiConfig", RemoteOpenAiConfig{}, [](const Json& o, RemoteOpenAiConfig& p) {
        take(o, "Temperature", p.temperature, realIn(0.0, kMaxTemperature));
        take(o, "MaxToken", p.maxTokens, intIn(1, kMaxTokens));
        take(o, "MaxFenxCoinHintSize", p.maxFenxCoinHintSize, intIn(0, INT_MAX));
        take(o, "ContextSize", p.contextSize, intIn(0, 10000));
    });
}

AnnouncementRemoteConfig readAnnouncement(const Json& root)
{
    AnnouncementRemoteConfig announcement;
    if (const Json* value = present(root, "Announcement")) {
        const Json& o = asObject(*value, "Announcement");
        take(o, "Key", announcement.key, asText);
        take(o, "Value", announcement.value, asText);
        take(o, "PopTimes", announcement.popTimes, intIn(0, kMaxCount));
        take(o, "Platform", announcement.platform, asText);
        take(o, "ShowScene", announcement.showScene, asText);
    }
    return announcement;
}

const Json& required(const Json& object, const char* key)
{
    const Json* value = present(object, key);
    if (!value)
        throw RemoteConfigFormatError(std::string("a function switch lacks \"") + key + "\"");
    return *value;
}

QList<NewFunction> readNewFunctions(const Json& root)
{
    QList<NewFunction> functions;
    const Json* value = present(root, "NewFunctionList");
    if (!value)
        return functions;
    if (!value->is_array())
        wrongType("NewFunctionList", "a list");
    for (const Json& element : *value) {
        const Json& o = asObject(element, "NewFunctionList element");
        NewFunction function;
        function.key = asText(required(o, "Key"), "Key");
        function.enablePercent = asReal(required(o, "EnablePercent"), "EnablePercent");
        function.enablePlatform = asText(required(o, "EnablePlatform"), "EnablePlatform");
        function.minAppVersionString = asText(required(o, "MinAppVersionString"), "MinAppVersionString");
        functions.append(function);
    }
    return functions;
}

Json decode(const QByteArray& utf8Text)
{
    try {
        return parsePeerJson(utf8Text);
    } catch (const PeerJsonError& error) {
        throw RemoteConfigFormatError(std::string("the record cannot be read: ") + error.what());
    }
}

} // namespace

GlobalRemoteConfig parseRemoteConfig(const QByteArray& utf8Text, const GlobalRemoteConfig& inForce)
{
    const Json root = decode(utf8Text);
    if (!root.is_object())
        wrongType("the record", "an object");
    const AppContext& context = AppContext::instance();

    GlobalRemoteConfig config = inForce;
    config.proxyUrlList.clear();
    take(root, "ProxyUrlList", config.proxyUrlList, asTextList);
    if (!config.proxyUrlList.isEmpty()) {
        config.proxy =
            config.proxyUrlList.at(context.platform.random->nextInt(int(config.proxyUrlList.size())));
    } else {
        const Json* porxy = present(root, "Porxy");
        if (!porxy)
            throw RemoteConfigFormatError("the record has neither \"ProxyUrlList\" entries nor \"Porxy\"");
        config.proxy = asText(*porxy, "Porxy");
    }
    config.netUrlList.clear();
    take(root, "NetUrlList", config.netUrlList, asTextList);
    config.announcementRemoteConfig = readAnnouncement(root);
    config.newFunctionList = readNewFunctions(root);
    config.networkParam = readNetworkParam(root);
    config.limitParam = readLimitParam(root);
    config.autoCodeParam = readAutoCodeParam(root);
    config.newOpenAiConfig = readOpenAiConfig(root);

    take(root, "AppVersionString", config.version, asText);
    take(root, "IOSAppVersionString", config.iOSVersion, asText);
    take(root, "VersionExtraContent", config.versionExtraContent, asText);
    take(root, "MinAppVersionString", config.minAppVersionString, asText);
    take(root, "MinAppVersionContent", config.minAppVersionContent, asText);
    take(root, "AppPackageAndroidUrl", config.androidUrl, asText);
    take(root, "IOSUrl", config.iOSUrl, asText);
    take(root, "MacUrl", config.macUrl, asText);
    take(root, "WindowsUrl", config.windowsUrl, asText);
    take(root, "OfficialWebsite", config.officialWebsite, asText);
    take(root, "ProjectID", config.projectId, asText);
    take(root, "ProjectServer", config.projectServer, asText);
    take(root, "EnableSMS", config.enableSMS, asFlag);
    take(root, "EnableInviteCode", config.enableInviteCode, asFlag);
    take(root, "InvitePassCode", config.invitePassCode, asText);
    take(root, "FenxCoinDayLimit", config.fenxCoinDayLimit, asInt);
    take(root, "RandomACSize", config.randomACSize, asInt);
    take(root, "DefaultNetResultSize", config.defaultNetResultSize, intIn(0, 100));
    take(root, "CommentLink", config.commentLink, asText);
    take(root, "GPT4Fee", config.gpt4Fee, intIn(0, int(kMaxFee)));
    take(root, "StreamFee", config.streamFee, realIn(0.0, kMaxFee));
    take(root, "Gpt35StreamFee", config.gpt35StreamFee, realIn(0.0, kMaxFee));
    take(root, "Gpt4StreamFee", config.gpt4StreamFee, realIn(0.0, kMaxFee));
    take(root, "SystemMessageVersion", config.systemMessageVersion, asInt);
    take(root, "StreamUsedMaxTokenLimitGPT35", config.streamUsedMaxTokenLimitGPT35, intIn(0, kMaxTokens));
    take(root, "StreamUsedMaxTokenLimitGPT4", config.streamUsedMaxTokenLimitGPT4, intIn(0, kMaxTokens));

    config.isIOS = context.platform.os == OperatingSystem::IOS;
    return config;
}

} // namespace fenx
