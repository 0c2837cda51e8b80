#include "remote/RemoteConfigParser.h"

#include "platform/AppContext.h"
#include "util/PeerJson.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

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
//   are held to the range their field gives (GlobalRemoteConfig.h): a value outside it is taken as
//   the nearest bound, so no later sum, product or timer meets a negative, zero or huge operand it
//   cannot take.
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

// A value read by the rule of its field; the member's type says the JSON type.
void read(const Json& value, const char* key, QString& member, auto)
{
    member = asText(value, key);
}

void read(const Json& value, const char* key, bool& member, auto)
{
    member = asFlag(value, key);
}

void read(const Json& value, const char* key, QStringList& member, auto)
{
    member = asTextList(value, key);
}

void read(const Json& value, const char* key, int& member, remotefield::AsIs)
{
    member = asInt(value, key);
}

void read(const Json& value, const char* key, int& member, remotefield::IntIn range)
{
    member = std::clamp(asInt(value, key), range.low, range.high);
}

void read(const Json& value, const char* key, double& member, remotefield::AsIs)
{
    member = asReal(value, key);
}

void read(const Json& value, const char* key, double& member, remotefield::RealIn range)
{
    const double number = asReal(value, key);
    member = number >= range.low ? std::min(number, range.high) : range.low;
}

template <typename T, typename Rule>
void take(const Json& object, const char* key, T& member, Rule rule)
{
    if (const Json* value = present(object, key))
        read(*value, key, member, rule);
}

template <typename Rule>
constexpr bool isRule = std::is_same_v<std::decay_t<Rule>, remotefield::AsIs> ||
                        std::is_same_v<std::decay_t<Rule>, remotefield::IntIn> ||
                        std::is_same_v<std::decay_t<Rule>, remotefield::RealIn>;

template <typename Rule, typename Wanted>
constexpr bool is = std::is_same_v<std::decay_t<Rule>, Wanted>;

// The fields of a sub-record present in object override record's; those carried at the top level are
// read from root.
template <typename Record>
void readFields(const Json& object, const Json& root, Record& record)
{
    Record::fields(record, [&](const char* key, auto& member, auto rule) {
        if constexpr (is<decltype(rule), remotefield::AtTop>)
            take(root, key, member, remotefield::AsIs{});
        else
            take(object, key, member, rule);
    });
}

// Reads an optional parameter sub-record: absent gives the defaults, present overrides them key by
// key, and an ordinary fault inside gives the defaults again.
template <typename Param>
Param readParam(const Json& root, const char* key, const Param& defaults)
{
    const Json* value = present(root, key);
    if (!value)
        return defaults;
    const Json& object = asObject(*value, key);
    Param param = defaults;
    try {
        readFields(object, root, param);
    } catch (const RemoteConfigValueError& error) {
        qWarning().noquote() << "remote config:" << key << "falls back to its defaults:" << error.what();
        return defaults;
    }
    return param;
}

void readSubRecord(const Json& root, const char* key, NetworkParam& param, const GlobalRemoteConfig& builtIn)
{
    param = readParam(root, key, builtIn.networkParam);
}

void readSubRecord(const Json& root, const char* key, LimitParam& param, const GlobalRemoteConfig& builtIn)
{
    param = readParam(root, key, builtIn.limitParam);
}

void readSubRecord(const Json& root, const char* key, AutoCodeParam& param, const GlobalRemoteConfig& builtIn)
{
    param = readParam(root, key, builtIn.autoCodeParam);
}

void readSubRecord(const Json& root, const char* key, RemoteOpenAiConfig& param,
                   const GlobalRemoteConfig& builtIn)
{
    param = readParam(root, key, builtIn.newOpenAiConfig);
}

// No defaults to fall back to: an ordinary fault abandons the load.
void readSubRecord(const Json& root, const char* key, AnnouncementRemoteConfig& announcement,
                   const GlobalRemoteConfig&)
{
    announcement = AnnouncementRemoteConfig{};
    if (const Json* value = present(root, key))
        readFields(asObject(*value, key), root, announcement);
}

const Json& required(const Json& object, const char* key)
{
    const Json* value = present(object, key);
    if (!value)
        throw RemoteConfigFormatError(std::string("a function switch lacks \"") + key + "\"");
    return *value;
}

void readSubRecord(const Json& root, const char* key, QList<NewFunction>& functions,
                   const GlobalRemoteConfig&)
{
    functions.clear();
    const Json* value = present(root, key);
    if (!value)
        return;
    if (!value->is_array())
        wrongType(key, "a list");
    for (const Json& element : *value) {
        const Json& o = asObject(element, "NewFunctionList element");
        NewFunction function;
        NewFunction::fields(function, [&o](const char* field, auto& member, auto rule) {
            read(required(o, field), field, member, rule);
        });
        functions.append(function);
    }
}

// The proxy list, and the proxy drawn from it; without entries, "Porxy" must name the proxy.
void readProxies(const Json& root, GlobalRemoteConfig& config, RandomSource& random)
{
    const char* porxyKey = nullptr;
    GlobalRemoteConfig::fields(config, [&](const char* key, auto& member, auto rule) {
        if constexpr (is<decltype(rule), remotefield::Proxies> &&
                      std::is_same_v<decltype(member), QStringList&>) {
            member.clear();
            take(root, key, member, remotefield::AsIs{});
        } else if constexpr (is<decltype(rule), remotefield::Proxies>) {
            porxyKey = key;
        }
    });
    if (!config.proxyUrlList.isEmpty()) {
        const int index = random.nextInt(int(config.proxyUrlList.size()));
        config.proxy = config.proxyUrlList.at(index);
        return;
    }
    const Json* porxy = present(root, porxyKey);
    if (!porxy)
        throw RemoteConfigFormatError("the record has neither \"ProxyUrlList\" entries nor \"Porxy\"");
    config.proxy = asText(*porxy, porxyKey);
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

GlobalRemoteConfig parseRemoteConfig(const QByteArray& utf8Text, const GlobalRemoteConfig& inForce,
                                     const AppContext& context)
{
    const Json root = decode(utf8Text);
    if (!root.is_object())
        wrongType("the record", "an object");
    const GlobalRemoteConfig builtIn = GlobalRemoteConfig::defaults(context);

    GlobalRemoteConfig config = inForce;
    readProxies(root, config, *context.platform.random);
    // Then the lists an absent key empties, the sub-records (which start from their defaults) and the
    // plain fields, each group in record order.
    GlobalRemoteConfig::fields(config, [&root](const char* key, auto& member, auto rule) {
        if constexpr (is<decltype(rule), remotefield::Fresh>) {
            member.clear();
            take(root, key, member, remotefield::AsIs{});
        }
    });
    GlobalRemoteConfig::fields(config, [&root, &builtIn](const char* key, auto& member, auto rule) {
        if constexpr (isRule<decltype(rule)> && requires { readSubRecord(root, key, member, builtIn); })
            readSubRecord(root, key, member, builtIn);
    });
    GlobalRemoteConfig::fields(config, [&root, &builtIn](const char* key, auto& member, auto rule) {
        if constexpr (isRule<decltype(rule)> && !requires { readSubRecord(root, key, member, builtIn); })
            take(root, key, member, rule);
    });

    config.isIOS = context.platform.os == OperatingSystem::IOS;
    return config;
}

} // namespace fenx
