#include "remote/RemoteConfigParser.h"

#include "RemoteFixture.h"
#include "platform/RandomSource.h"
#include "support/TestPaths.h"

#include <functional>

using namespace fenx;

namespace {

// Adds parse to the shared fixture. The services member it uses refers to the fixture's own
// context, so a test that changes the random source or the operating system changes what the next
// parse sees.
class RemoteConfigParserTest : public test::RemoteFixture {
protected:
    // Takes the record in force as an argument, so a test can supply old values without installing
    // them. The text ends at its first NUL, because it is turned into a QByteArray from a plain C
    // string.
    GlobalRemoteConfig parse(const char* text, const GlobalRemoteConfig& inForce)
    {
        return parseRemoteConfig(QByteArray(text), inForce, services);
    }
    // For tests that do not care about old values: the record in force is whatever the services
    // currently hold.
    GlobalRemoteConfig parse(const char* text) { return parse(text, *services.remote.current()); }
};

// Each of these texts must make the parser throw, so that no partly read record comes back. The
// exception type is part of the contract: a broken shape and a number that does not fit are told
// apart.
TEST_F(RemoteConfigParserTest, RecordsThatCannotBeInstalled)
{
    struct Case {
        const char* why;
        const char* text;
        bool ordinary; // the value, not its JSON type, is unusable
    };
    // Records whose fault lies in another key carry "Porxy": "p", since a record without any proxy
    // is refused for that alone. The last three rows hold real JSON numbers that an integer field
    // cannot take: 8.5 and 1.5 have a fraction, and 3000000000 is above 2147483647. 1e400 is
    // different: it exceeds the largest double, about 1.8e308, so it counts as a format fault.
    const Case cases[] = {
        {"not JSON", R"({"Porxy": "p",)", false},
        {"number beyond any double", R"({"Porxy": "p", "GPT4Fee": 1e400})", false},
        {"not an object", R"(["Porxy"])", false},
        {"empty text", "", false},
        {"no proxy at all", R"({"AppVersionString": "2.0.0"})", false},
        {"empty proxy list and no Porxy", R"({"ProxyUrlList": []})", false},
        {"Porxy null with an empty list", R"({"ProxyUrlList": [], "Porxy": null})", false},
        {"Porxy not a text", R"({"Porxy": 7})", false},
        {"top-level text is a number", R"({"Porxy": "p", "AppVersionString": 5})", false},
        {"top-level number is a text", R"({"Porxy": "p", "GPT4Fee": "8"})", false},
        {"top-level flag is a text", R"({"Porxy": "p", "EnableSMS": "true"})", false},
        {"top-level real is a flag", R"({"Porxy": "p", "StreamFee": true})", false},
        {"proxy list not a list", R"({"ProxyUrlList": "http://a"})", false},
        {"net list not a list", R"({"Porxy": "p", "NetUrlList": {"a": 1}})", false},
        {"sub-record not an object", R"({"Porxy": "p", "LimitParam": 5})", false},
        {"wrong type inside a sub-record", R"({"Porxy": "p", "NetworkParam": {"ResendDelay": "3"}})", false},
        {"wrong type inside the chat parameters",
         R"({"Porxy": "p", "NewOpenAiConfig": {"Temperature": "hot"}})", false},
        {"security proxies not a list",
         R"({"Porxy": "p", "NetworkParam": {}, "SecurityProxyUrl": "http://s"})", false},
        {"announcement not an object", R"({"Porxy": "p", "Announcement": "hello"})", false},
        {"announcement count is a text", R"({"Porxy": "p", "Announcement": {"PopTimes": "1"}})", false},
        {"switch list not a list", R"({"Porxy": "p", "NewFunctionList": {"Key": "A"}})", false},
        {"switch not an object", R"({"Porxy": "p", "NewFunctionList": ["EnableNet"]})", false},
        {"switch missing its platform",
         R"({"Porxy": "p", "NewFunctionList": [{"Key": "A", "EnablePercent": 1, "MinAppVersionString": "1.0.0"}]})",
         false},
        {"switch with a null field",
         R"({"Porxy": "p", "NewFunctionList": [{"Key": "A", "EnablePercent": null, "EnablePlatform": "all",
             "MinAppVersionString": "1.0.0"}]})",
         false},
        {"switch share is a text",
         R"({"Porxy": "p", "NewFunctionList": [{"Key": "A", "EnablePercent": "1", "EnablePlatform": "all",
             "MinAppVersionString": "1.0.0"}]})",
         false},
        {"top-level integer with a fraction", R"({"Porxy": "p", "GPT4Fee": 8.5})", true},
        {"top-level integer out of range", R"({"Porxy": "p", "SystemMessageVersion": 3000000000})", true},
        {"announcement count with a fraction", R"({"Porxy": "p", "Announcement": {"PopTimes": 1.5}})", true},
    };
    for (const Case& c : cases) {
        if (c.ordinary) {
            EXPECT_THROW(parse(c.text), RemoteConfigValueError) << c.why;
        } else {
            EXPECT_THROW(parse(c.text), RemoteConfigFormatError) << c.why;
        }
    }
}

// The same kind of number fault that refuses a record at the top level is contained when it sits
// in one of the four parameter sub-records: that sub-record falls back and parsing goes on.
TEST_F(RemoteConfigParserTest, OrdinaryFaultsInsideParameterRecordsGiveTheirDefaults)
{
    GlobalRemoteConfig inForce = *services.remote.current();
    // Differs from the "3.0.0" in the text below, so the version check at the end shows that the
    // new record was read and not merely the old one kept.
    inForce.version = QStringLiteral("2.0.0");
    const GlobalRemoteConfig defaults = GlobalRemoteConfig::defaults(services);

    // One bad number for each sub-record: 2.5 and 0.5 have a fraction, -9999999999 is below the
    // smallest 32-bit integer, and 1e10 is whole but above the greatest one. The valid neighbours,
    // such as ChatUpdateHourDuration 5, are there to be discarded with them.
    const GlobalRemoteConfig config = parse(R"({
        "Porxy": "p", "AppVersionString": "3.0.0",
        "NetworkParam": {"ChatUpdateHourDuration": 5, "ResendDelay": 2.5},
        "SecurityProxyUrl": ["http://s"],
        "LimitParam": {"Gpt4BigDivide": 6000, "Gpt35BigDivide": -9999999999},
        "AutoCodeParam": {"ShareBaseUrl": "http://share/", "GuildShowTimes": 1e10},
        "NewOpenAiConfig": {"ContextSize": 10, "MaxToken": 0.5}})",
                                            inForce);
    // Each faulty sub-record is whole defaults, its good keys and the security proxies included.
    EXPECT_EQ(config.networkParam, defaults.networkParam);
    EXPECT_EQ(config.limitParam, defaults.limitParam);
    EXPECT_EQ(config.autoCodeParam, defaults.autoCodeParam);
    EXPECT_EQ(config.newOpenAiConfig, defaults.newOpenAiConfig);
    // The rest of the record is read as usual.
    EXPECT_EQ(config.version, QStringLiteral("3.0.0"));
    EXPECT_EQ(config.proxy, QStringLiteral("p"));
}

// Two different bases are in play. A plain top-level value falls back to the record in force, but
// sub-records, lists and the announcement do not, so old settings in them cannot linger once a new
// record leaves them out.
TEST_F(RemoteConfigParserTest, TopLevelKeysOverrideTheRecordInForceAndSubRecordsStartFromDefaults)
{
    // The old record gets recognisable values in every kind of field, so that a value carried over
    // from the wrong base shows up in a comparison.
    GlobalRemoteConfig inForce = *services.remote.current();
    inForce.version = QStringLiteral("2.0.0");
    inForce.gpt4Fee = 3;
    inForce.limitParam.gpt35TokenMaxLimit = 1;
    inForce.limitParam.gpt4BigDivide = 2;
    inForce.networkParam.securityProxyUrl = {QStringLiteral("http://old-security")};
    inForce.newOpenAiConfig.contextSize = 99;
    inForce.netUrlList = {QStringLiteral("http://old-net")};
    inForce.announcementRemoteConfig.key = QStringLiteral("old");
    inForce.newFunctionList = {
        NewFunction{QStringLiteral("A"), 1.0, QStringLiteral("all"), QStringLiteral("1.0.0")}};
    const GlobalRemoteConfig defaults = GlobalRemoteConfig::defaults(services);

    struct Case {
        const char* why;
        const char* text;
        // The checks capture the defaults by reference, which holds because the cases and the
        // defaults live in the same test body.
        std::function<void(const GlobalRemoteConfig&)> check;
    };
    const Case cases[] = {
        {"absent top-level keys keep the record in force", R"({"Porxy": "p", "GPT4Fee": 9})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.version, QStringLiteral("2.0.0"));
             EXPECT_EQ(c.gpt4Fee, 9);
         }},
        {"null reads as absent", R"({"Porxy": "p", "AppVersionString": null, "LimitParam": null})",
         [&](const GlobalRemoteConfig& c) {
             // Null takes the path of an absent key, so the two bases differ here as well: the
             // version stays at the old "2.0.0", while LimitParam goes to the defaults and not to
             // the old limits 1 and 2.
             EXPECT_EQ(c.version, QStringLiteral("2.0.0"));
             EXPECT_EQ(c.limitParam, defaults.limitParam);
         }},
        {"a present sub-record overrides only its present keys, over the defaults",
         R"({"Porxy": "p", "LimitParam": {"Gpt4BigDivide": 6000}})",
         [&](const GlobalRemoteConfig& c) {
             // Built from the defaults and not from the record in force: the old
             // gpt35TokenMaxLimit of 1 must not appear beside the new 6000.
             LimitParam expected = defaults.limitParam;
             expected.gpt4BigDivide = 6000;
             EXPECT_EQ(c.limitParam, expected);
         }},
        {"an absent sub-record is the default one", R"({"Porxy": "p"})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.limitParam, defaults.limitParam);
             EXPECT_EQ(c.networkParam, defaults.networkParam);
             EXPECT_EQ(c.newOpenAiConfig, defaults.newOpenAiConfig);
             EXPECT_EQ(c.autoCodeParam, defaults.autoCodeParam);
         }},
        {"lists and the announcement are empty when absent", R"({"Porxy": "p"})",
         [&](const GlobalRemoteConfig& c) {
             // Lists have no fallback to the record in force. The old net address, switch "A" and
             // the announcement with key "old" are all gone, although the new text mentions none
             // of them.
             EXPECT_TRUE(c.netUrlList.isEmpty());
             EXPECT_TRUE(c.proxyUrlList.isEmpty());
             EXPECT_TRUE(c.newFunctionList.isEmpty());
             EXPECT_EQ(c.announcementRemoteConfig, AnnouncementRemoteConfig{});
         }},
        {"network parameters without top-level security proxies keep the default list",
         R"({"Porxy": "p", "NetworkParam": {"ResendDelay": -1}})",
         [&](const GlobalRemoteConfig& c) {
             // A negative delay is a permitted value, not one that is raised to zero, so the lower
             // bound of this field must stay at or below -1.
             EXPECT_EQ(c.networkParam.resendDelay, -1);
             EXPECT_EQ(c.networkParam.securityProxyUrl, defaults.networkParam.securityProxyUrl);
         }},
        {"security proxies are read only beside network parameters",
         R"({"Porxy": "p", "SecurityProxyUrl": ["http://s1"]})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.networkParam.securityProxyUrl, defaults.networkParam.securityProxyUrl);
         }},
        {"security proxies beside network parameters",
         R"({"Porxy": "p", "NetworkParam": {}, "SecurityProxyUrl": ["http://s1", "http://s2"]})",
         [&](const GlobalRemoteConfig& c) {
             // An empty NetworkParam object is enough to have the list read, and the list replaces
             // the default one instead of adding to it.
             EXPECT_EQ(c.networkParam.securityProxyUrl, (QStringList{"http://s1", "http://s2"}));
         }},
        {"chat parameters keep the chat defaults for absent keys",
         R"({"Porxy": "p", "NewOpenAiConfig": {"ContextSize": 10}})",
         [&](const GlobalRemoteConfig& c) {
             // Only the final 10 comes from the text; the first three numbers are the chat
             // defaults.
             EXPECT_EQ(c.newOpenAiConfig, (RemoteOpenAiConfig{0.7, 2048, 100000, 10}));
         }},
        {"integers may be written as whole reals",
         R"({"Porxy": "p", "LimitParam": {"Gpt4BigDivide": 6000.0}})",
         [&](const GlobalRemoteConfig& c) { EXPECT_EQ(c.limitParam.gpt4BigDivide, 6000); }},
        {"reals may be written as integers",
         R"({"Porxy": "p", "StreamFee": 2, "AutoCodeParam": {"Temperature": 1}})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.streamFee, 2.0);
             EXPECT_EQ(c.autoCodeParam.temperature, 1.0);
         }},
        {"list elements that are not texts are left out",
         R"({"ProxyUrlList": ["http://a", 7, true], "NetUrlList": [1.5, null]})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.proxyUrlList, (QStringList{"http://a"}));
             EXPECT_TRUE(c.netUrlList.isEmpty());
         }},
        {"an empty proxy list falls back to Porxy", R"({"ProxyUrlList": [], "Porxy": "http://porxy"})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_TRUE(c.proxyUrlList.isEmpty());
             // An empty list is not an error as long as Porxy supplies the proxy. The list itself
             // stays empty; the fallback address is not added to it.
             EXPECT_EQ(c.proxy, QStringLiteral("http://porxy"));
         }},
        {"the announcement keeps empty values for absent keys",
         R"({"Porxy": "p", "Announcement": {"Key": "k", "PopTimes": 2}})",
         [&](const GlobalRemoteConfig& c) {
             EXPECT_EQ(c.announcementRemoteConfig, (AnnouncementRemoteConfig{"k", "", 2, "", ""}));
         }},
        {"switches in order, extra fields ignored",
         R"({"Porxy": "p", "NewFunctionList": [
              {"Key": "A", "EnablePercent": 0.5, "EnablePlatform": "macos|android", "MinAppVersionString": "1.2.3"},
              {"Key": "B", "EnablePercent": 1, "EnablePlatform": "all", "MinAppVersionString": "bad", "Note": 1}]})",
         [&](const GlobalRemoteConfig& c) {
             // The parser keeps the minimum version as plain text, so "bad" passes unchanged. The
             // whole number 1 is read as the share 1.0, and the unknown "Note" does not refuse the
             // switch, although a missing or null known field would.
             EXPECT_EQ(c.newFunctionList,
                       (QList<NewFunction>{{"A", 0.5, "macos|android", "1.2.3"}, {"B", 1.0, "all", "bad"}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.check(parse(c.text, inForce));
    }
}

TEST_F(RemoteConfigParserTest, ProxyIsDrawnFromTheListAndPorxyIgnoredThen)
{
    services.platform.random = std::make_shared<SequenceRandom>(std::initializer_list<int>{2, 0});
    const char* text = R"({"ProxyUrlList": ["http://a", "http://b", "http://c"], "Porxy": 5})";
    EXPECT_EQ(parse(text).proxy, QStringLiteral("http://c"));
    EXPECT_EQ(parse(text).proxy, QStringLiteral("http://a"));
}

// The text is the same both times and says nothing of the system, so the flag can follow only from
// the platform services at the moment of parsing.
TEST_F(RemoteConfigParserTest, IsIOSComesFromThePlatform)
{
    services.platform.os = OperatingSystem::IOS;
    EXPECT_TRUE(parse(R"({"Porxy": "p"})").isIOS);
    services.platform.os = OperatingSystem::MacOS;
    EXPECT_FALSE(parse(R"({"Porxy": "p"})").isIOS);
}

// The defaults are computed from the services' settings at the time of the call. Addresses are
// compared with the settings and not with literals, so this holds for whatever deployment the
// fixture sets up.
TEST_F(RemoteConfigParserTest, DefaultsComeFromTheDeploymentSettings)
{
    const DeploymentSettings& settings = services.settings;
    const GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
    EXPECT_EQ(config.proxy, settings.defaultProxyUrl());
    // The default proxy is also the one element of the default list, which keeps the rule that a
    // chosen proxy is a member of a list that is not empty.
    EXPECT_EQ(config.proxyUrlList, QStringList{settings.defaultProxyUrl()});
    EXPECT_EQ(config.netUrlList, QStringList{settings.webSearchUrl()});
    EXPECT_EQ(config.networkParam.securityProxyUrl, QStringList{settings.securityProxyUrl()});
    EXPECT_EQ(config.projectServer, settings.backendEndpoint());
    EXPECT_EQ(config.autoCodeParam.shareBaseUrl, settings.shareBaseUrl());
    EXPECT_EQ(config.autoCodeParam.shareBottomCopy,
              QStringLiteral("本页面由，芬铎APP，一键生成\n点击链接，立即制作!"));
}

TEST_F(RemoteConfigParserTest, EveryFieldSurvivesItsRemoteForm)
{
    GlobalRemoteConfig config;
    config.version = "2.1.0";
    config.iOSVersion = "2.1.1";
    config.versionExtraContent = "说明\n第二行";
    config.minAppVersionString = "1.7.0";
    config.minAppVersionContent = "请升级";
    config.androidUrl = "a";
    config.iOSUrl = "i";
    config.macUrl = "m";
    config.windowsUrl = "w";
    config.officialWebsite = "o";
    config.projectId = "pid";
    config.projectServer = "ps";
    config.proxyUrlList = {"http://only"};
    config.proxy = "http://only";
    config.netUrlList = {"n1", "n2"};
    config.enableSMS = false;
    config.enableInviteCode = true;
    config.invitePassCode = "CODE1234";
    config.fenxCoinDayLimit = 1;
    config.randomACSize = 2;
    config.defaultNetResultSize = 3;
    config.commentLink = "c";
    config.gpt4Fee = 4;
    config.streamFee = 0.25;
    config.gpt35StreamFee = 0.1;
    config.gpt4StreamFee = 3.3;
    config.systemMessageVersion = 14;
    config.streamUsedMaxTokenLimitGPT35 = 5;
    config.streamUsedMaxTokenLimitGPT4 = 6;
    config.announcementRemoteConfig = {"k", "v", 2, "ios", "question"};
    config.newFunctionList = {{"A", 0.3, "linux", "1.0.0"}};
    config.newOpenAiConfig = {1.1, 100, 200, 3};
    config.networkParam = {1001, 1002, 3, 4, 5, 6, -7, 8, 9, 10, {"s1", "s2"}, 11, 12, 13};
    config.limitParam = {1, 2, 3, 4, 5, 6};
    config.autoCodeParam = {0.1, 0.2, 3, 0.4, "l", 5, "b", "t", 6, 7, "u", true, 8.5, false, "g", 9};
    config.isIOS = false;

    const std::string text = config.toJson().dump();
    EXPECT_EQ(
        parseRemoteConfig(QByteArray::fromStdString(text), GlobalRemoteConfig::defaults(services), services),
        config);
}

TEST_F(RemoteConfigParserTest, DeeplyNestedValuesAreRefusedAtParse)
{
    // Written out element by element, such a list once overflowed the stack; the record is cached
    // before it is parsed, so every start then crashed again.
    const QByteArray deep = test::dataFile(QStringLiteral("remote/deep_array.json"));
    // Without the data the records below would be malformed for another reason, and the test would
    // no longer be about depth.
    ASSERT_FALSE(deep.isEmpty());
    // The nested value is put where a shallow one of the same type would be skipped, in the lists
    // and under an unknown key, and also where a text is due. So the depth bound has to act on the
    // whole text, before the keys are looked at.
    const char* records[] = {
        R"({"ProxyUrlList": ["https://a", %1]})",
        R"({"Porxy": "https://p", "NetUrlList": %1})",
        R"({"Porxy": "https://p", "NetworkParam": {}, "SecurityProxyUrl": ["https://s", %1]})",
        R"({"Porxy": "https://p", "Announcement": {"Key": %1}})",
        R"({"Porxy": "https://p", "Unknown": %1})",
    };
    for (const char* record : records) {
        // The marker %1 is replaced by the nested array. Latin-1 is enough since the records are
        // plain ASCII.
        const QByteArray text = QString::fromLatin1(record).arg(QString::fromLatin1(deep)).toLatin1();
        try {
            parseRemoteConfig(text, *services.remote.current(), services);
            ADD_FAILURE() << record << ": installed";
        } catch (const RemoteConfigFormatError& error) {
            // The message is checked as well as the type: a format error raised for some other
            // fault would have the same type but would not prove that the depth was bounded.
            EXPECT_NE(std::string(error.what()).find("deeper than"), std::string::npos) << record;
        }
    }
}

// Runs the rule that wrong elements are left out over the three address lists of a stored record,
// including the security list that needs NetworkParam beside it.
TEST_F(RemoteConfigParserTest, TextListsTakeOnlyTheirTexts)
{
    const GlobalRemoteConfig config = parseRemoteConfig(
        test::dataFile(QStringLiteral("remote/text_lists.json")), *services.remote.current(), services);
    struct Case {
        const char* list;
        QStringList read;
        QStringList expected;
    };
    const Case cases[] = {
        {"ProxyUrlList", config.proxyUrlList, {"https://proxy-a.example", "https://proxy-b.example"}},
        {"NetUrlList", config.netUrlList, {"https://search.example"}},
        {"SecurityProxyUrl", config.networkParam.securityProxyUrl, {"https://security.example"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read, c.expected) << c.list;
    // The draw may pick either address, so only membership is checked. It would fail if the draw
    // counted elements that had been left out.
    EXPECT_TRUE(config.proxyUrlList.contains(config.proxy));
}

namespace {

// One clamped number: the value read and the one expected.
struct RangeCase {
    const char* field;
    double read;
    double expected;
    // Integer and floating fields alike; every value compared is exact in a double.
    template <typename Read>
    RangeCase(const char* f, Read r, double e)
        : field(f)
        , read(static_cast<double>(r))
        , expected(e)
    {}
};

} // namespace

TEST_F(RemoteConfigParserTest, NumbersAreHeldToRangesTheClientCanComputeWith)
{
    const GlobalRemoteConfig c =
        parseRemoteConfig(test::dataFile(QStringLiteral("remote/out_of_range_numbers.json")),
                          *services.remote.current(), services);
    const RangeCase cases[] = {
        {"GPT4Fee -8", c.gpt4Fee, 0},
        {"Gpt35StreamFee -1.5", c.gpt35StreamFee, 0},
        {"Gpt4StreamFee 1e300", c.gpt4StreamFee, 1000},
        {"DefaultNetResultSize", c.defaultNetResultSize, 100},
        {"StreamUsedMaxTokenLimitGPT35", c.streamUsedMaxTokenLimitGPT35, 0},
        {"StreamUsedMaxTokenLimitGPT4", c.streamUsedMaxTokenLimitGPT4, 10'000'000},
        {"PopTimes", c.announcementRemoteConfig.popTimes, 0},
        {"StreamRequestTimeOutMil -1", c.networkParam.streamRequestTimeOutMil, 1000},
        {"StreamReceiveTimeOutMil huge", c.networkParam.streamReceiveTimeOutMil, 600000},
        {"ChatUpdateHourDuration 0", c.networkParam.chatUpdateHourDuration, 1},
        {"ResendDelay huge", c.networkParam.resendDelay, 60},
        {"SecurityModeErrorSize 0", c.networkParam.securityModeErrorSize, 1},
        {"RequestLogLength -5", c.networkParam.requestLogLength, 0},
        {"LoadInviteDataMinDuration -1", c.networkParam.loadInviteDataMinDuration, 0},
        {"AutoSecurityModeLengthDay -7", c.networkParam.autoSecurityModeLengthDay, 0},
        {"KeyUpdateHourDuration huge", c.networkParam.keyUpdateHourDuration, 24 * 365},
        {"Gpt35TokenMaxLimit", c.limitParam.gpt35TokenMaxLimit, 1},
        {"Gpt4TokenMaxLimit", c.limitParam.gpt4TokenMaxLimit, 1},
        {"Gpt35TokenMinLimit", c.limitParam.gpt35TokenMinLimit, 10'000'000},
        {"Gpt4TokenMinLimit", c.limitParam.gpt4TokenMinLimit, 1},
        {"Gpt35BigDivide", c.limitParam.gpt35BigDivide, 0},
        {"Gpt4BigDivide", c.limitParam.gpt4BigDivide, 10'000'000},
        {"Gpt4AutoCodeStreamFee", c.autoCodeParam.gpt4AutoCodeStreamFee, 0},
        {"Gpt35AutoCodeStreamFee", c.autoCodeParam.gpt35AutoCodeStreamFee, 1000},
        {"AutoCode MaxToken", c.autoCodeParam.maxToken, 1},
        {"AutoCode Temperature", c.autoCodeParam.temperature, 0},
        {"ChatItemPreviewHeight", c.autoCodeParam.chatItemPreviewHeight, 0},
        {"GuildShowTimes", c.autoCodeParam.guildShowTimes, 0},
        {"chat Temperature", c.newOpenAiConfig.temperature, 2},
        {"chat MaxToken", c.newOpenAiConfig.maxTokens, 1},
        {"MaxFenxCoinHintSize", c.newOpenAiConfig.maxFenxCoinHintSize, 0},
        {"ContextSize", c.newOpenAiConfig.contextSize, 10000},
    };
    for (const RangeCase& k : cases)
        EXPECT_EQ(k.read, k.expected) << k.field;

    // A text where a number goes still abandons the whole record.
    EXPECT_THROW(parse(R"({"Porxy": "p", "NewOpenAiConfig": {"ContextSize": "40"}})"),
                 RemoteConfigFormatError);
    EXPECT_THROW(parse(R"({"Porxy": "p", "GPT4Fee": "NaN"})"), RemoteConfigFormatError);
    EXPECT_THROW(parse(R"({"Porxy": "p", "GPT4Fee": NaN})"), RemoteConfigFormatError);
}

} // namespace
