// Feeds arbitrary bytes as a remote record and, when it installs, asks everything the client asks of an
// installed record: every function switch it names and those the client consults, for users signed in
// and out on each platform, the minimum version, the web-search and proxy choices and the security
// mode. None of it may throw; a switch whose minimum version cannot be read is off; choices come from
// the record's lists or the deployment's default; the numbers the client computes with are in range.
#include "FuzzCheck.h"
#include "platform/MemoryPreferences.h"
#include "platform/RandomSource.h"
#include "remote/FunctionSwitch.h"
#include "remote/ProxySelection.h"
#include "remote/RemoteConfigParser.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "support/SignedInUserSetter.h"
#include "util/Version.h"

#include <cstdint>

namespace {

using namespace fenx;
using fuzz::require;

// The services of the fuzzing process, made once at first use.
Services& services()
{
    // Held through a pointer and never deleted, so no destructor runs at exit. Every call hands
    // back the same object, which is how a version, user or preference set in one place reaches
    // the checks made in another.
    static Services* const made = new Services;
    return *made;
}

// Asked about whether or not the record names them, so the branch for a switch without an entry is
// exercised even when the record's list is empty.
const QStringList kConsultedKeys{funckeys::kEnableGPT4,
                                 funckeys::kEnableNet,
                                 funckeys::kEnableAutoCode,
                                 funckeys::kEnableFenxCoinCostHint,
                                 funckeys::kEnableAuthAutoLogout,
                                 funckeys::kEnableNewGPT4ApiKeyRequest,
                                 funckeys::kEnableProxyAutoSwitch,
                                 funckeys::kEnableSecurityModeSwitch,
                                 funckeys::kEnableSystemMessageRequest,
                                 funckeys::kEnableNewLogRequest,
                                 funckeys::kCommentLink,
                                 funckeys::kUserPagePrivateKey,
                                 funckeys::kEnableInvite,
                                 funckeys::kInviteBlockRegister};

// A key may be listed more than once, and the last entry counts: for A, B, A the third is
// returned. Null means the record has no such key. The pointer leads into the config's own list,
// so it holds only while that config lives unchanged.
const NewFunction* lastEntry(const GlobalRemoteConfig& config, const QString& key)
{
    const NewFunction* found = nullptr;
    for (const NewFunction& function : config.newFunctionList)
        if (function.key == key)
            found = &function;
    return found;
}

void checkSwitches(const GlobalRemoteConfig& config)
{
    QStringList keys = kConsultedKeys;
    for (const NewFunction& function : config.newFunctionList)
        keys.append(function.key);
    // The same object that funcEnable is given, seen as its context, so the version compared below
    // is the one the caller has just set.
    AppContext& context = services();
    for (const QString& key : keys) {
        const NewFunction* entry = lastEntry(config, key);
        // The empty id is a user who is signed out.
        for (const QString& user : {QString(), QStringLiteral("u1"), QStringLiteral("用户-42")}) {
            for (const bool needLogin : {false, true}) {
                const bool on = funcEnable(services(), key, user, true, needLogin);
                // With no entry the answer must follow the default passed in. Asking with true
                // alone could not tell that from a switch that is simply on, so false is asked as
                // well.
                if (!entry) {
                    require(on, "a switch without an entry is not its default");
                    require(!funcEnable(services(), key, user, false, needLogin),
                            "a switch without an entry is not its default");
                    continue;
                }
                // Only a switch that is on is checked. One that is off passes, since several
                // conditions can each turn it off.
                if (on) {
                    require(parseVersion(entry->minAppVersionString).has_value(),
                            "a switch with an unreadable minimum version is on");
                    // checkVersion gives true when the running version is older than the minimum.
                    // An empty result, from a version it cannot compare, is taken as true too, so
                    // a switch that is on then breaks the property.
                    require(
                        !checkVersion(context.currentAppVersion, entry->minAppVersionString).value_or(true),
                        "a switch is on for a version older than its minimum");
                    require(entry->enablePercent > 0.0, "a switch with no share is on");
                    require(!(needLogin && user.isEmpty()), "a switch needing a user is on without one");
                }
            }
        }
    }
    // Only has to return: an exception leaving it would end the run.
    static_cast<void>(sEnableGPT4(services(), false));
}

void checkChoices(const GlobalRemoteConfig& config)
{
    const QString net = getNetUrl(services());
    // An empty answer is accepted only when the list itself is empty; otherwise the answer must be
    // one of its items.
    require(net.isEmpty() ? config.netUrlList.isEmpty() : config.netUrlList.contains(net),
            "the web-search service is not one of the record's");
    const QString defaultProxy = services().settings.defaultProxyUrl();
    const QString drawn = randomOneProxyUrl(services());
    require(config.proxyUrlList.isEmpty() ? drawn == defaultProxy : config.proxyUrlList.contains(drawn),
            "the drawn proxy is not one of the record's");
    Preferences& store = services().preferences();
    // Both values of the stored setting are tried, each written before the calls that choose a
    // proxy.
    for (const bool manual : {false, true}) {
        store.setBool(prefkeys::kEnableSecurity, manual);
        // No value and an empty address are both accepted; any other answer must come from the
        // security list or be the default proxy.
        const auto security = getSecurityProxyUrl(services());
        require(!security || security->isEmpty() ||
                    config.networkParam.securityProxyUrl.contains(*security) || *security == defaultProxy,
                "the security proxy is not one of the record's");
        const QString proxy = getProxyUrl(services(), false);
        require(proxy == config.proxy || proxy == defaultProxy || config.proxyUrlList.contains(proxy) ||
                    config.networkParam.securityProxyUrl.contains(proxy),
                "the request proxy is not one of the record's");
        touchSecurityMode(services());
    }
}

// Looks at the parsed record alone, not at the services, so it can run before any version or user
// is set.
void checkNumbers(const GlobalRemoteConfig& config)
{
    const NetworkParam& network = config.networkParam;
    require(network.streamRequestTimeOutMil >= 1000 && network.streamReceiveTimeOutMil >= 1000,
            "a stream time-out is below a second");
    require(network.streamRequestTimeOutMil <= 600000 && network.streamReceiveTimeOutMil <= 600000,
            "a stream time-out is beyond ten minutes");
    require(network.resendDelay <= 60 && network.chatUpdateHourDuration >= 1 &&
                network.securityModeErrorSize >= 1,
            "a network parameter is out of range");
    const LimitParam& limits = config.limitParam;
    for (const int limit : {limits.gpt35TokenMaxLimit, limits.gpt4TokenMaxLimit, limits.gpt35TokenMinLimit,
                            limits.gpt4TokenMinLimit})
        require(limit >= 1 && limit <= 10'000'000, "a token limit is out of range");
    // Stated as what must hold, so a NaN fee fails as well: both comparisons are false for it.
    for (const double fee :
         {config.gpt35StreamFee, config.gpt4StreamFee, config.autoCodeParam.gpt35AutoCodeStreamFee,
          config.autoCodeParam.gpt4AutoCodeStreamFee})
        require(fee >= 0.0 && fee <= 1000.0, "a fee is out of range");
    require(config.gpt4Fee >= 0 && config.gpt4Fee <= 1000, "the GPT-4 multiplier is out of range");
    require(config.newOpenAiConfig.contextSize >= 0 && config.newOpenAiConfig.contextSize <= 10000,
            "the context size is out of range");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceLog();
    // A fixed draw makes a kept input take the same path when it is run again.
    services().platform.random = std::make_shared<SequenceRandom>(std::initializer_list<int>{0});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    // The parser is handed the record in force as its base. Without this reset the outcome would
    // depend on the inputs run before, and a kept input might not reproduce its failure alone.
    services().remote.resetToDefaults();
    GlobalRemoteConfig config;
    try {
        // The two errors caught below are the only permitted refusals; any other exception escapes
        // and ends the run.
        config = parseRemoteConfig(text, *services().remote.current(), services());
    } catch (const RemoteConfigFormatError&) {
        return 0;
    } catch (const RemoteConfigValueError&) {
        return 0;
    }
    // Must come before the checks of switches and choices: they ask through the services and
    // compare the answers with this config.
    services().remote.install(config);
    AppContext& context = services();
    checkNumbers(config);
    // The running version as released, and versions the record may name, readable or not.
    const QStringList running{QStringLiteral("1.9.6"), config.version, config.minAppVersionString};
    for (const QString& version : running) {
        context.currentAppVersion = version;
        warnUnreadableVersions(config, version);
        static_cast<void>(belowMinAppVersion(services()));
        // Three versions on five systems make fifteen passes over the switches, each asking every
        // key for three users, with and without the need to sign in.
        for (const OperatingSystem os :
             {OperatingSystem::Linux, OperatingSystem::MacOS, OperatingSystem::Windows,
              OperatingSystem::Android, OperatingSystem::IOS}) {
            context.platform.os = os;
            checkSwitches(config);
        }
    }
    // So far the user was only an argument; now the context itself has one signed in.
    test::SignedInUserSetter::setId(context, QStringLiteral("u1"));
    checkSwitches(config);
    // Signed out again, so the choices are checked without a user and the next input does not
    // inherit this one.
    test::SignedInUserSetter::setId(context, QString());
    checkChoices(config);
    return 0;
}
