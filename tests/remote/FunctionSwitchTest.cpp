/*
 * Checks how a remote switch is decided for a user: the entry for its key, the platform, the
 * minimum version, the login requirement and the share of users, with a default when no entry
 * exists. Tests install a changed remote record and then query it, since a local copy has no
 * effect until it is installed. The rest covers the stable user buckets behind partial roll-outs,
 * the minimum app version, the GPT-4 switch and two small helpers.
 */
#include "remote/FunctionSwitch.h"

#include "RemoteFixture.h"
#include "platform/RandomSource.h"
#include "remote/LastElements.h"
#include "remote/RemoteConfigRepository.h"
#include "support/SignedInUserSetter.h"
#include "support/TestPaths.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <algorithm>

using namespace fenx;

namespace {

class FunctionSwitchTest : public test::RemoteFixture {
protected:
    // The defaults pass the platform and version gates, so a test varies just what it is about.
    // The percent argument is a share from 0 to 1, not a number up to 100.
    static NewFunction entry(double percent, const char* platform = "all", const char* minVersion = "1.0.0",
                             const char* key = "F")
    {
        return NewFunction{QString::fromUtf8(key), percent, QString::fromUtf8(platform),
                           QString::fromUtf8(minVersion)};
    }
    // Gives 201 ids: the empty one of a signed-out user, then user-0 to user-199.
    static QStringList userIds()
    {
        QStringList ids{QString()};
        for (int i = 0; i < 200; ++i)
            ids.append(QStringLiteral("user-%1").arg(i));
        return ids;
    }
};

TEST_F(FunctionSwitchTest, WithoutAnEntryTheDefaultDecides)
{
    EXPECT_TRUE(funcEnable(services, "F", "u1"));
    EXPECT_FALSE(funcEnable(services, "F", "u1", false));
    EXPECT_FALSE(funcEnable(services, "F", "", false, true));
    // An entry under another key must not count for "F", which still falls back to the default.
    installFunctions({entry(1.0, "all", "1.0.0", "Other")});
    EXPECT_FALSE(funcEnable(services, "F", "u1", false));
}

TEST_F(FunctionSwitchTest, ShareZeroIsOffAndOneIsOnForEveryUser)
{
    // A negative share behaves like zero.
    for (double percent : {0.0, -0.5}) {
        installFunctions({entry(percent)});
        for (const QString& id : userIds())
            EXPECT_FALSE(funcEnable(services, "F", id)) << percent << " " << id.toStdString();
    }
    // The default passed below is false, so a result of true can come from the entry alone.
    installFunctions({entry(1.0)});
    for (const QString& id : userIds())
        EXPECT_TRUE(funcEnable(services, "F", id, false)) << id.toStdString();
}

// Platforms are matched as whole names between the bars, and versions by number, part by part.
// 1.10.0 is therefore newer than the running 1.9.6, although it would sort before it as text.
TEST_F(FunctionSwitchTest, PlatformAndVersionGates)
{
    struct Case {
        OperatingSystem os;
        const char* platform;
        const char* minVersion;
        bool on;
    };
    // The running version is 1.9.6.
    const Case cases[] = {
        {OperatingSystem::Linux, "all", "1.0.0", true},
        {OperatingSystem::Linux, "macos|android", "1.0.0", false},
        {OperatingSystem::Android, "macos|android", "1.0.0", true},
        {OperatingSystem::MacOS, "macos|android", "1.0.0", true},
        {OperatingSystem::Windows, "windows", "1.0.0", true},
        {OperatingSystem::IOS, "macos", "1.0.0", false}, // "ios" inside "macos" names no platform
        {OperatingSystem::IOS, "ios|android", "1.0.0", true},
        {OperatingSystem::Linux, "", "1.0.0", false},
        {OperatingSystem::Linux, "all", "1.9.6", true},
        {OperatingSystem::Linux, "all", "1.9.7", false},
        {OperatingSystem::Linux, "all", "2.0.0", false},
        {OperatingSystem::Linux, "all", "1.10.0", false},
    };
    for (const Case& c : cases) {
        // Pretends to run on the case's system, so that all the gates can be tested on one
        // machine.
        services.platform.os = c.os;
        installFunctions({entry(1.0, c.platform, c.minVersion)});
        EXPECT_EQ(funcEnable(services, "F", "u1"), c.on)
            << operatingSystemName(c.os).toStdString() << " " << c.platform << " " << c.minVersion;
    }
}

TEST_F(FunctionSwitchTest, TheLastEntryWithTheKeyDecides)
{
    installFunctions({entry(1.0), entry(0.0)});
    EXPECT_FALSE(funcEnable(services, "F", "u1"));
    // The entry for "G" in between is passed over. The last "F" entry has share 1, so it wins over
    // the first one with 0.
    installFunctions({entry(0.0), entry(1.0, "all", "1.0.0", "G"), entry(1.0)});
    EXPECT_TRUE(funcEnable(services, "F", "u1"));
}

// The fourth argument is the default and the fifth the login requirement. With an entry present, a
// missing user turns the switch off even if the default is true.
TEST_F(FunctionSwitchTest, NeedLoginIsOffWithoutAUser)
{
    installFunctions({entry(1.0)});
    EXPECT_FALSE(funcEnable(services, "F", "", true, true));
    EXPECT_TRUE(funcEnable(services, "F", "", true, false));
    EXPECT_TRUE(funcEnable(services, "F", "u1", false, true));
}

// Collects the Qt warnings issued while run executes; other messages are dropped meanwhile. The
// handler must be a plain function, so its lambda cannot capture and reaches the list through a
// static pointer. Calls must not be nested, since the inner one would clear that pointer for the
// outer.
QStringList warningsOf(const std::function<void()>& run)
{
    static QStringList* captured = nullptr;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                captured->append(text);
        });
    run();
    // The old handler goes back first, so no warning can meet the cleared pointer.
    qInstallMessageHandler(previous);
    captured = nullptr;
    return lines;
}

// A typo in the remote record's versions must not end every client: an unreadable minimum turns its
// switch off and the record's own minimum into none, said once when the record is installed.
TEST_F(FunctionSwitchTest, MalformedVersionsTurnSwitchesOffAndWarnOnce)
{
    const QByteArray record = test::dataFile(QStringLiteral("remote/malformed_versions.json"));
    ASSERT_FALSE(record.isEmpty());
    QNetworkAccessManager network;
    const QStringList atInstall = warningsOf([&] {
        RemoteConfigRepository repository(services);
        // The loader hands over the test file's text in place of a download, so the record takes
        // the same way in as a real one.
        QCoro::waitFor(repository.initRemoteConfig(
            true, [record]() -> QCoro::Task<QString> { co_return QString::fromUtf8(record); }));
    });
    // The unreadable text is kept as it came; it is ignored when the version is compared, not when
    // the record is installed.
    ASSERT_EQ(services.remote.current()->minAppVersionString, QStringLiteral("1..2"));
    struct Case {
        const char* key;
        bool on;
    };
    const Case cases[] = {
        {"Empty", false},    {"DoubleDot", false}, {"Letters", false},
        {"Huge", false},     {"FiveParts", true},  {"LeadingSpace", false},
        {"TwoParts", false}, {"HugeThird", false}, {"Readable", true},
    };
    // Counted in the first round alone, so the total is the number of switches that are off and
    // not three times that.
    int unreadable = 0;
    const QStringList whenUsed = warningsOf([&] {
        // Repeated rounds show that using a bad entry stays silent however often it is asked.
        for (int round = 0; round < 3; ++round) {
            for (const Case& c : cases) {
                // The default is true, so a result of false must come from the entry's unreadable
                // version.
                EXPECT_EQ(funcEnable(services, QString::fromLatin1(c.key), QStringLiteral("u1"), true), c.on)
                    << c.key;
                unreadable += round == 0 && !c.on ? 1 : 0;
            }
            EXPECT_FALSE(belowMinAppVersion(services));
        }
    });
    EXPECT_TRUE(whenUsed.isEmpty()) << whenUsed.join(u'\n').toStdString();
    for (const Case& c : cases) {
        const qsizetype mentions =
            std::count_if(atInstall.begin(), atInstall.end(), [&](const QString& line) {
                // The space after the key keeps "Huge" from also matching the warning for
                // "HugeThird".
                return line.contains(QStringLiteral("switch ") + QString::fromLatin1(c.key) +
                                     QLatin1Char(' '));
            });
        EXPECT_EQ(mentions, c.on ? 0 : 1) << c.key;
    }
    EXPECT_EQ(atInstall.filter(QStringLiteral("the minimum version 1..2")).size(), 1)
        << atInstall.join(u'\n').toStdString();
    EXPECT_EQ(unreadable, 7);

    // An unreadable running version keeps every switch with an entry off, and no minimum applies.
    services.currentAppVersion = QStringLiteral("dev");
    EXPECT_FALSE(funcEnable(services, QStringLiteral("Readable"), QStringLiteral("u1")));
    // A switch without an entry has no version to compare, so its default still holds.
    EXPECT_TRUE(funcEnable(services, QStringLiteral("NoEntry"), QStringLiteral("u1")));
    EXPECT_FALSE(belowMinAppVersion(services));
}

// The test is strictly "older than": a client at exactly 1.9.6 is not below a minimum of 1.9.6,
// and an empty minimum blocks nobody.
TEST_F(FunctionSwitchTest, TheMinimumVersionGatesOlderVersionsOnly)
{
    struct Case {
        const char* minimum;
        bool below;
    };
    // The running version is 1.9.6.
    const Case cases[] = {{"1.9.7", true}, {"2.0.0", true}, {"1.9.6", false}, {"1.6.4", false}, {"", false}};
    for (const Case& c : cases) {
        GlobalRemoteConfig config = *services.remote.current();
        config.minAppVersionString = QString::fromLatin1(c.minimum);
        services.remote.install(config);
        EXPECT_EQ(belowMinAppVersion(services), c.below) << c.minimum;
    }
}

TEST_F(FunctionSwitchTest, BucketsAreStableAndNested)
{
    // Fixed buckets: the hash does not change between runs (FNV-1a of "" is 2166136261, bucket 61).
    EXPECT_FALSE(hitEnableFunc("", 61));
    // A user is in when the bucket is smaller than the percentage: 61 is not below 61, but it is
    // below 62.
    EXPECT_TRUE(hitEnableFunc("", 62));
    // Percentages outside 0 to 100 switch the function off instead of being clamped.
    EXPECT_FALSE(hitEnableFunc("abc", -1));
    EXPECT_FALSE(hitEnableFunc("abc", 101));

    int inHalf = 0;
    for (const QString& id : userIds()) {
        // Buckets run from 0 to 99, so 0 percent reaches nobody and 100 percent reaches everybody.
        EXPECT_FALSE(hitEnableFunc(id, 0));
        EXPECT_TRUE(hitEnableFunc(id, 100));
        // A user in a smaller roll-out stays in every larger one.
        for (int percent = 1; percent < 100; ++percent) {
            if (hitEnableFunc(id, percent)) {
                EXPECT_TRUE(hitEnableFunc(id, percent + 1)) << id.toStdString() << " " << percent;
            }
        }
        inHalf += hitEnableFunc(id, 50) ? 1 : 0;
    }
    // About 100 of the 201 ids should fall into the lower half. The margin is wide, yet the result
    // is the same on each run because the hash is fixed.
    EXPECT_GT(inHalf, 60);
    EXPECT_LT(inHalf, 140);
}

// Rounding 61.5 would give 62 and let the user in, so 0.615 tells truncation from rounding.
TEST_F(FunctionSwitchTest, ShareIsTruncatedToWholePercent)
{
    // "" sits in bucket 61: 0.615 gives 61 (off) and 0.625 gives 62 (on); shares above 1 are off.
    installFunctions({entry(0.615)});
    EXPECT_FALSE(funcEnable(services, "F", ""));
    installFunctions({entry(0.625)});
    EXPECT_TRUE(funcEnable(services, "F", ""));
    // A share of 1.01 becomes 101 percent and is out of range. 1e300 does not fit an integer at
    // all, and converting it would be undefined behaviour, so the range has to be judged on the
    // floating-point value.
    for (double share : {1.01, 2.0, 1e300}) {
        installFunctions({entry(share)});
        EXPECT_FALSE(funcEnable(services, "F", "")) << share;
    }
}

TEST_F(FunctionSwitchTest, GPT4FollowsTheSwitchThenTheUsersFlag)
{
    // Nobody is signed in here. With no entry the default applies before the login requirement is
    // looked at.
    EXPECT_TRUE(sEnableGPT4(services, false));
    installFunctions({entry(0.0, "all", "1.0.0", "EnableGPT4")});
    EXPECT_FALSE(sEnableGPT4(services, false));
    // The user's own flag wins even though the switch is off.
    EXPECT_TRUE(sEnableGPT4(services, true));
    installFunctions({entry(1.0, "all", "1.0.0", "EnableGPT4")});
    EXPECT_FALSE(sEnableGPT4(services, false)); // signed out: the switch needs a user
    test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
    EXPECT_TRUE(sEnableGPT4(services, false));
}

TEST_F(FunctionSwitchTest, NetUrlIsARandomEntryOrEmpty)
{
    // The scripted random source yields 1, which picks the second address.
    services.platform.random = std::make_shared<SequenceRandom>(std::initializer_list<int>{1});
    GlobalRemoteConfig config = *services.remote.current();
    config.netUrlList = {QStringLiteral("http://n0"), QStringLiteral("http://n1")};
    services.remote.install(config);
    EXPECT_EQ(getNetUrl(services), QStringLiteral("http://n1"));
    // Clearing the copy changes nothing until it is installed again. An empty list then gives an
    // empty string rather than an index out of range.
    config.netUrlList.clear();
    services.remote.install(config);
    EXPECT_EQ(getNetUrl(services), QString());
}

// A count at or above the length returns the whole list, and zero or a negative count returns an
// empty one.
TEST(LastElements, KeepsTheTail)
{
    const QList<int> list{1, 2, 3, 4};
    EXPECT_EQ(getLastNElements(list, 2), (QList<int>{3, 4}));
    EXPECT_EQ(getLastNElements(list, 4), list);
    EXPECT_EQ(getLastNElements(list, 9), list);
    EXPECT_EQ(getLastNElements(list, 0), QList<int>{});
    EXPECT_EQ(getLastNElements(list, -3), QList<int>{});
    EXPECT_EQ(getLastNElements(QList<int>{}, 2), QList<int>{});
}

} // namespace
