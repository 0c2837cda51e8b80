/*
 * Writes the configuration records as JSON, builds their built-in defaults from the deployment
 * settings, and keeps the record in force. Each toJson() goes through recordJson, which walks the
 * record's fields() list and hands the members to jsonOf; that calls toJson() on sub-records, so
 * nesting follows by recursion. RemoteRecord shares its record by pointer, so an install swaps the
 * pointer and leaves earlier readers' records untouched.
 */
#include "remote/GlobalRemoteConfig.h"

#include "platform/AppContext.h"

#include <type_traits>

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

Json jsonOf(const QString& value)
{
    return value.toStdString();
}

Json jsonOf(const QStringList& values)
{
    // Made an array explicitly: a default-constructed Json is null, so an empty list would be
    // written as null instead of [].
    Json list = Json::array();
    for (const QString& value : values)
        list.push_back(jsonOf(value));
    return list;
}

Json jsonOf(const QList<NewFunction>& functions)
{
    Json list = Json::array();
    for (const NewFunction& function : functions)
        list.push_back(function.toJson());
    return list;
}

// A sub-record, or a number or a flag.
template <typename T>
Json jsonOf(const T& value)
{
    // Chosen at compile time: a NetworkParam becomes an object through its toJson(), while an int,
    // double or bool converts directly.
    if constexpr (requires { value.toJson(); })
        return value.toJson();
    else
        return value;
}

template <typename Rule>
constexpr bool isAtTop = std::is_same_v<std::decay_t<Rule>, remotefield::AtTop>;

// The fields of record under their keys; a sub-record's fields carried at the top level follow it.
template <typename Record>
Json recordJson(const Record& record)
{
    Json json = Json::object();
    Record::fields(record, [&json](const char* key, const auto& member, auto rule) {
        // An AtTop field is left out of its own record, so NetworkParam::toJson() has no
        // "SecurityProxyUrl"; the enclosing record writes it in the second walk below.
        if constexpr (!isAtTop<decltype(rule)>) {
            json[key] = jsonOf(member);
            if constexpr (requires { member.toJson(); }) {
                // Runs right after the sub-record's key is written, and ordered_json keeps
                // insertion order: "NetworkParam", then "SecurityProxyUrl", then "LimitParam".
                std::decay_t<decltype(member)>::fields(member, [&json](const char* k, const auto& m, auto r) {
                    if constexpr (isAtTop<decltype(r)>)
                        json[k] = jsonOf(m);
                });
            }
        }
    });
    return json;
}

} // namespace

NetworkParam NetworkParam::defaults(const DeploymentSettings& settings)
{
    NetworkParam param;
    param.securityProxyUrl = QStringList{settings.securityProxyUrl()};
    return param;
}

Json NetworkParam::toJson() const
{
    return recordJson(*this);
}

Json LimitParam::toJson() const
{
    return recordJson(*this);
}

AutoCodeParam AutoCodeParam::defaults(const DeploymentSettings& settings)
{
    AutoCodeParam param;
    param.autoCodeExampleLink = settings.autoCodeExampleLink();
    param.shareTitleDefaultImageUrl = settings.shareTitleDefaultImageUrl();
    param.shareBaseUrl = settings.shareBaseUrl();
    param.guildImageUrl = settings.guildImageUrl();
    return param;
}

Json AutoCodeParam::toJson() const
{
    return recordJson(*this);
}

Json AnnouncementRemoteConfig::toJson() const
{
    return recordJson(*this);
}

Json NewFunction::toJson() const
{
    return recordJson(*this);
}

Json RemoteOpenAiConfig::toJson() const
{
    return recordJson(*this);
}

GlobalRemoteConfig GlobalRemoteConfig::defaults(const AppContext& context)
{
    const DeploymentSettings& settings = context.settings;
    GlobalRemoteConfig config;
    config.officialWebsite = settings.officialWebsite();
    config.projectId = settings.backendProjectId();
    config.projectServer = settings.backendEndpoint();
    config.proxy = settings.defaultProxyUrl();
    // Starts as a one-element list holding the same URL as proxy, so the default proxy is also in
    // the list.
    config.proxyUrlList = QStringList{settings.defaultProxyUrl()};
    config.netUrlList = QStringList{settings.webSearchUrl()};
    config.invitePassCode = settings.invitePassCode();
    config.commentLink = settings.commentLink();
    // A plain NetworkParam or AutoCodeParam leaves its deployment URLs empty, so both need their
    // own defaults() here.
    config.networkParam = NetworkParam::defaults(settings);
    config.autoCodeParam = AutoCodeParam::defaults(settings);
    config.isIOS = context.platform.os == OperatingSystem::IOS;
    return config;
}

Json GlobalRemoteConfig::toJson() const
{
    return recordJson(*this);
}

std::shared_ptr<const GlobalRemoteConfig> RemoteRecord::current() const
{
    // Built at the first read and then kept, so repeated calls share one object until an install
    // or reset. A null pointer passed to install therefore acts like resetToDefaults().
    if (!m_record)
        m_record = std::make_shared<const GlobalRemoteConfig>(GlobalRemoteConfig::defaults(m_context));
    return m_record;
}

void RemoteRecord::install(GlobalRemoteConfig config)
{
    // The shared pointer selects the other install overload, so this does not call itself.
    install(std::make_shared<const GlobalRemoteConfig>(std::move(config)));
}

} // namespace fenx
