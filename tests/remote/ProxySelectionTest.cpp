#include "remote/ProxySelection.h"

#include "RemoteFixture.h"
#include "platform/MemoryPreferences.h"
#include "platform/RandomSource.h"
#include "remote/FunctionSwitch.h"
#include "remote/Gpt4DataModel.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"

using namespace fenx;

// Failure messages show texts as text.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The addresses all differ, so a result tells where it came from: the deployment settings, the
// record's single proxy, its proxy list or its security list.
const QString kDefault = QStringLiteral("https://default.example");
const QString kProxy = QStringLiteral("https://proxy.example");
const QStringList kProxies{"https://p0.example", "https://p1.example", "https://p2.example"};
const QStringList kSecurity{"https://s0.example", "https://s1.example"};

class ProxySelectionTest : public test::RemoteFixture {
protected:
    ProxySelectionTest()
    {
        services.settings.set(QStringLiteral("defaultProxyUrl"), kDefault);
        services.remote.resetToDefaults();
        // Has to follow the reset, which would otherwise throw these lists away again.
        configure(kProxies, kSecurity);
        draws({0});
    }

    // Copies the record in force, changes the copy and installs it whole, so members not set here
    // keep their values.
    void configure(const QStringList& proxies, const QStringList& security)
    {
        GlobalRemoteConfig config = *services.remote.current();
        config.proxy = kProxy;
        config.proxyUrlList = proxies;
        config.networkParam.securityProxyUrl = security;
        services.remote.install(std::move(config));
    }
    void draws(std::initializer_list<int> values)
    {
        // Replaces the whole source, so draws left over from an earlier sequence are gone. The
        // tests use the numbers as list positions.
        services.platform.random = std::make_shared<SequenceRandom>(values);
    }
    // The 0.0 is what turns the key off, as its version is readable. Installing an empty list
    // later brings the function back, so a key missing from the list does not count as off.
    void switchOff(const QString& key) { installFunctions({NewFunction{key, 0.0, "all", "1.0.0"}}); }
    // Puts the record into the secret store, not the preferences. A failed ASSERT leaves only this
    // helper: the calling test is marked as failed but runs on.
    void storeGpt4(const QString& url, const QString& securityUrl)
    {
        GPT4DataModel data;
        data.key = QStringLiteral("sk-4");
        data.url = url;
        data.securityUrl = securityUrl;
        ASSERT_TRUE(storeGpt4RequestData(*context.secrets, data));
    }
    Preferences& store() { return *context.preferences; }
    std::optional<QString> dynamic() { return store().getString(prefkeys::kDynamicProxyUrl); }
};

TEST_F(ProxySelectionTest, RandomOneProxyUrlDrawsFromTheListOrFallsBackToTheDefault)
{
    // The draws pick by position, so 2, 0, 1 must give p2, p0, p1. An empty list offers no
    // position, and the default answers instead.
    draws({2, 0, 1});
    EXPECT_EQ(randomOneProxyUrl(services), kProxies[2]);
    EXPECT_EQ(randomOneProxyUrl(services), kProxies[0]);
    EXPECT_EQ(randomOneProxyUrl(services), kProxies[1]);
    configure({}, kSecurity);
    EXPECT_EQ(randomOneProxyUrl(services), kDefault);
}

TEST_F(ProxySelectionTest, FirstRequestDrawsTheDynamicProxyAndLaterOnesReuseItUntilRedrawn)
{
    // Two numbers for two draws: the first request takes 1 and stores p1, the repeated requests
    // leave the 2 alone, and the redraw takes it and moves on to p2. A request that drew anew
    // would already return p2.
    draws({1, 2});
    EXPECT_EQ(getProxyUrl(services), kProxies[1]);
    EXPECT_EQ(dynamic(), kProxies[1]);
    EXPECT_EQ(getProxyUrl(services), kProxies[1]);
    EXPECT_EQ(getProxyUrl(services), kProxies[1]);

    redrawDynamicProxy(services);
    EXPECT_EQ(dynamic(), kProxies[2]);
    EXPECT_EQ(getProxyUrl(services), kProxies[2]);

    // An empty stored text counts as none chosen; an empty list draws the default.
    store().setString(prefkeys::kDynamicProxyUrl, QString());
    configure({}, kSecurity);
    EXPECT_EQ(getProxyUrl(services), kDefault);
    // The fallback is written to the preferences just like a drawn address.
    EXPECT_EQ(dynamic(), kDefault);
}

TEST_F(ProxySelectionTest, WithoutAutomaticSwitchingTheRecordsProxyIsUsedAndTheDynamicOneIgnored)
{
    switchOff(funckeys::kEnableProxyAutoSwitch);
    EXPECT_EQ(getProxyUrl(services), kProxy);
    // This path stores no choice, and a dynamic proxy stored later is passed over.
    EXPECT_FALSE(dynamic());
    store().setString(prefkeys::kDynamicProxyUrl, kProxies[2]);
    EXPECT_EQ(getProxyUrl(services), kProxy);
    // Asks on behalf of GPT-4, but with no GPT-4 record stored the request falls through to the
    // same address.
    EXPECT_EQ(getProxyUrl(services, true), kProxy);
    // Security mode still goes first.
    changeSecurityMode(services, true);
    EXPECT_EQ(getProxyUrl(services), kSecurity[0]);
}

TEST_F(ProxySelectionTest, SecurityModeStates)
{
    struct Case {
        const char* name;
        bool manual;
        bool automatic;
        QStringList security;
        bool switchOn;
        bool used;
    };
    const Case cases[] = {
        {"off", false, false, kSecurity, true, false},
        {"manual", true, false, kSecurity, true, true},
        {"automatic", false, true, kSecurity, true, true},
        {"both", true, true, kSecurity, true, true},
        {"manual without security proxies", true, false, {}, true, false},
        {"automatic without security proxies", false, true, {}, true, false},
        {"manual with the mode switched off remotely", true, false, kSecurity, false, false},
        {"automatic with the mode switched off remotely", false, true, kSecurity, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = std::make_shared<MemoryPreferences>();
        services.platform.preferences = fresh;
        MemoryPreferences& device = *fresh;
        device.setBool(prefkeys::kEnableSecurity, c.manual);
        device.setBool(prefkeys::kAutoEnableSecurity, c.automatic);
        device.setString(prefkeys::kDynamicProxyUrl, kProxies[2]);
        configure(kProxies, c.security);
        installFunctions(
            c.switchOn ? QList<NewFunction>{}
                       : QList<NewFunction>{{funckeys::kEnableSecurityModeSwitch, 0.0, "all", "1.0.0"}});
        draws({1});
        EXPECT_EQ(usedSecurityMode(services), c.used);
        EXPECT_EQ(getSecurityProxyUrl(services),
                  c.used ? std::optional<QString>(kSecurity[1]) : std::nullopt);
        EXPECT_EQ(getProxyUrl(services), c.used ? kSecurity[1] : kProxies[2]);
    }
}

TEST_F(ProxySelectionTest, Gpt4RequestsUseTheStoredGpt4Proxies)
{
    struct Case {
        const char* name;
        bool security;
        QString url;
        QString securityUrl;
        QString expected;
    };
    const QString g = QStringLiteral("https://g4.example");
    const QString gs = QStringLiteral("https://g4s.example");
    // In the second case only the security address is filled in. With the mode off it must not be
    // taken, so the request goes on to the dynamic proxy.
    const Case cases[] = {
        {"off: the GPT-4 proxy", false, g, gs, g},
        {"off without a GPT-4 proxy: the dynamic proxy", false, "", gs, kProxies[2]},
        {"security: the GPT-4 security proxy", true, g, gs, gs},
        {"security without a GPT-4 security proxy: the GPT-4 proxy", true, g, "", g},
        {"security without either: a security proxy", true, "", "", kSecurity[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setString(prefkeys::kDynamicProxyUrl, kProxies[2]);
        store().setBool(prefkeys::kEnableSecurity, c.security);
        storeGpt4(c.url, c.securityUrl);
        EXPECT_EQ(getProxyUrl(services, true), c.expected);
        // Other requests never take the GPT-4 proxies.
        EXPECT_EQ(getProxyUrl(services), c.security ? kSecurity[0] : kProxies[2]);
    }
}

TEST_F(ProxySelectionTest, Gpt4StepIsSkippedWhenSwitchedOffOrTheRecordIsCorrupt)
{
    store().setString(prefkeys::kDynamicProxyUrl, kProxies[2]);
    // The texts are wrong in different ways: no JSON, a member of the wrong type, and an array in
    // place of an object. Each counts as no record, and the request still gets the dynamic proxy.
    for (const char* text : {"not json", R"({"url":5})", "[\"https://g4.example\"]"}) {
        context.secrets->write(prefkeys::kGPT4RequestData, QString::fromUtf8(text));
        EXPECT_EQ(getProxyUrl(services, true), kProxies[2]) << text;
    }
    // A record left among the preferences is not read.
    context.secrets->remove(prefkeys::kGPT4RequestData);
    store().setString(prefkeys::kGPT4RequestData, QStringLiteral(R"({"url":"https://g4.example"})"));
    EXPECT_EQ(getProxyUrl(services, true), kProxies[2]);
    // A readable record is stored before the switch goes off, so only the switch can be the reason
    // that its address is not used.
    storeGpt4(QStringLiteral("https://g4.example"), QString());
    switchOff(funckeys::kEnableNewGPT4ApiKeyRequest);
    EXPECT_EQ(getProxyUrl(services, true), kProxies[2]);
}

TEST_F(ProxySelectionTest, CloseFailuresSwitchAutomaticModeOn)
{
    // The count is the number of failures on record after the second failure, which comes gapSec
    // after the first.
    struct Case {
        qint64 gapSec;
        bool automatic;
        qint64 count;
    };
    // Default window 300 s, two failures.
    const Case cases[] = {{0, true, 0}, {200, true, 0}, {299, true, 0}, {300, false, 1}, {400, false, 1}};
    // At 299 s the second failure is close to the first: the count reaches two, automatic mode
    // goes on and the count returns to 0. At 300 s the window is over, so the failure starts a new
    // run with a count of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gapSec);
        auto fresh = std::make_shared<MemoryPreferences>();
        services.platform.preferences = fresh;
        MemoryPreferences& device = *fresh;
        touchSecurityMode(services);
        EXPECT_EQ(device.getInt(prefkeys::kTouchSecurityTimes), 1);
        EXPECT_FALSE(usedSecurityMode(services));

        context.clock->advanceMs(c.gapSec * 1000);
        const qint64 now = context.clock->nowMs();
        touchSecurityMode(services);
        EXPECT_EQ(device.getInt(prefkeys::kTouchSecurityTimes), c.count);
        EXPECT_EQ(device.getBool(prefkeys::kAutoEnableSecurity).value_or(false), c.automatic);
        // The switch-on time is written only together with the switch, whereas the time of the
        // last failure is updated in each case.
        EXPECT_EQ(device.getInt(prefkeys::kAutoEnableSecurityTime),
                  c.automatic ? std::optional<qint64>(now) : std::nullopt);
        EXPECT_EQ(device.getInt(prefkeys::kLastTouchSecurityTime), now);
        EXPECT_EQ(usedSecurityMode(services), c.automatic);
    }
}

TEST_F(ProxySelectionTest, FailureCountFollowsTheRecordsWindowAndSize)
{
    GlobalRemoteConfig config = *services.remote.current();
    config.networkParam.securityModeErrorSize = 3;
    config.networkParam.securityModeDurationSec = 10;
    services.remote.install(std::move(config));

    // The failures come at 0, 9 and 18 s. The third lies outside 10 s from the first but within 10
    // s of the second, and still completes the run of three: the window is measured from the
    // failure before, not from the start of the run.
    touchSecurityMode(services);
    context.clock->advanceMs(9'000);
    touchSecurityMode(services);
    EXPECT_EQ(store().getInt(prefkeys::kTouchSecurityTimes), 2);
    EXPECT_FALSE(store().getBool(prefkeys::kAutoEnableSecurity));
    context.clock->advanceMs(9'000);
    touchSecurityMode(services);
    EXPECT_EQ(store().getInt(prefkeys::kTouchSecurityTimes), 0);
    EXPECT_EQ(store().getBool(prefkeys::kAutoEnableSecurity), true);
}

TEST_F(ProxySelectionTest, FirstFailureIsNeverCloseEvenNearTheEpoch)
{
    GlobalRemoteConfig config = *services.remote.current();
    // With a size of one, a single failure taken as close would be enough to turn the mode on.
    config.networkParam.securityModeErrorSize = 1;
    services.remote.install(std::move(config));
    // The clock stands 100 s after the epoch. If a missing last failure were read as time 0, this
    // one would seem to follow it by 100 s, well inside the default window of 300 s.
    context.clock->setNowMs(100'000);
    touchSecurityMode(services);
    EXPECT_EQ(store().getInt(prefkeys::kTouchSecurityTimes), 1);
    EXPECT_FALSE(store().getBool(prefkeys::kAutoEnableSecurity));
}

TEST_F(ProxySelectionTest, SwitchingOffEndsManualAndAutomaticMode)
{
    // Two failures at the same moment have a gap of 0 and reach the default size of two, so
    // automatic mode goes on.
    touchSecurityMode(services);
    touchSecurityMode(services);
    changeSecurityMode(services, true);
    ASSERT_TRUE(usedSecurityMode(services));

    // Time moves on so that the stamp checked at the end can only come from the reset, not from
    // the moment the mode went on.
    context.clock->advanceMs(5'000);
    changeSecurityMode(services, false);
    EXPECT_TRUE(usedSecurityMode(services)) << "the automatic mode outlives the user's switch alone";
    resetAutoSecurityMode(services);
    EXPECT_FALSE(usedSecurityMode(services));
    EXPECT_EQ(store().getBool(prefkeys::kEnableSecurity), false);
    EXPECT_EQ(store().getBool(prefkeys::kAutoEnableSecurity), false);
    EXPECT_EQ(store().getInt(prefkeys::kAutoEnableSecurityTime), context.clock->nowMs());
}

TEST_F(ProxySelectionTest, RemotelyDisabledSecurityModeFreezesTheStoredSwitches)
{
    switchOff(funckeys::kEnableSecurityModeSwitch);
    changeSecurityMode(services, true);
    // The key is not even created, so a disabled switch writes nothing rather than writing false.
    EXPECT_FALSE(store().contains(prefkeys::kEnableSecurity));
    touchSecurityMode(services);
    touchSecurityMode(services);
    EXPECT_FALSE(store().contains(prefkeys::kTouchSecurityTimes));
    EXPECT_FALSE(store().contains(prefkeys::kAutoEnableSecurity));

    // The values stored before stay and count again once the switch is back.
    installFunctions({});
    // The user's switch is on when the function is disabled. The attempt to turn it off in between
    // is ignored, which is why the mode is in use again at the end.
    changeSecurityMode(services, true);
    switchOff(funckeys::kEnableSecurityModeSwitch);
    changeSecurityMode(services, false);
    EXPECT_FALSE(usedSecurityMode(services));
    installFunctions({});
    EXPECT_TRUE(usedSecurityMode(services));
}

// A switch whose minimum version cannot be read is off, just as if the record said so.
TEST_F(ProxySelectionTest, AnUnreadableSwitchVersionActsAsTheSwitchOff)
{
    store().setString(prefkeys::kDynamicProxyUrl, kProxies[2]);
    store().setBool(prefkeys::kEnableSecurity, true);
    storeGpt4(QStringLiteral("https://g4.example"), QStringLiteral("https://g4s.example"));
    for (const QString& key : {funckeys::kEnableSecurityModeSwitch, funckeys::kEnableProxyAutoSwitch,
                               funckeys::kEnableNewGPT4ApiKeyRequest}) {
        SCOPED_TRACE(key.toStdString());
        switchOff(key);
        // The answers with the key plainly off are the measure for the versions below. For the
        // security switch they are the GPT-4 address and p2, where a working switch would give the
        // GPT-4 security address and s0.
        const QString whenOff = getProxyUrl(services, true);
        const QString plainWhenOff = getProxyUrl(services);
        for (const char* version : {"not-a-version", "1.x.0", "1..2", ""}) {
            // The 1.0 would turn the function on, so only the version text can be what keeps it
            // off.
            installFunctions({NewFunction{key, 1.0, "all", QString::fromLatin1(version)}});
            EXPECT_EQ(getProxyUrl(services, true), whenOff) << version;
            EXPECT_EQ(getProxyUrl(services), plainWhenOff) << version;
        }
    }

    // The stored values are frozen as well: the failure is not counted, and the attempt to clear
    // the user's switch leaves it true.
    installFunctions({NewFunction{funckeys::kEnableSecurityModeSwitch, 1.0, "all", "1.x.0"}});
    EXPECT_EQ(getSecurityProxyUrl(services), std::nullopt);
    touchSecurityMode(services);
    changeSecurityMode(services, false);
    EXPECT_FALSE(store().contains(prefkeys::kTouchSecurityTimes));
    EXPECT_EQ(store().getBool(prefkeys::kEnableSecurity), true);
}

} // namespace
