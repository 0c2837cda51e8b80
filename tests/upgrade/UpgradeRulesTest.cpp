#include "remote/GlobalRemoteConfig.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/SignedInUserSetter.h"
#include "upgrade/AnnouncementChecker.h"
#include "upgrade/DownloadSize.h"
#include "upgrade/UpgradeChecker.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// The general version and the iOS version differ on purpose: a check that read the wrong field for
// a system would offer 2.0.0 where 1.9.0 is expected, or the reverse.
GlobalRemoteConfig record(const QString& version = QStringLiteral("1.9.0"))
{
    GlobalRemoteConfig config;
    config.version = version;
    config.iOSVersion = QStringLiteral("2.0.0");
    config.versionExtraContent = QStringLiteral("修复了一些问题");
    config.androidUrl = QStringLiteral("https://example.com/fenx.apk");
    return config;
}

// A QDateTime built without a zone is in local time, so the day boundaries in the cases are those
// of the machine that runs the tests, not of UTC.
qint64 localMs(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

} // namespace

TEST(UpgradeChecker, AnUpdateIsDueOnlyForAnOlderRun)
{
    struct Case {
        const char* name;
        OperatingSystem os;
        QString running;
        QString offered; // empty: not due
    };
    const Case cases[] = {
        {"the same version", OperatingSystem::Linux, QStringLiteral("1.9.0"), {}},
        {"a newer run", OperatingSystem::Windows, QStringLiteral("1.10.0"), {}},
        {"an older run", OperatingSystem::Windows, QStringLiteral("1.8.8"), QStringLiteral("1.9.0")},
        {"iOS compares with its own version", OperatingSystem::IOS, QStringLiteral("1.9.0"),
         QStringLiteral("2.0.0")},
        {"an unreadable running version", OperatingSystem::Linux, QStringLiteral("dev"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto due = UpgradeChecker::dueUpdate(record(), c.os, c.running);
        ASSERT_EQ(due.has_value(), !c.offered.isEmpty());
        if (!due)
            continue;
        EXPECT_TRUE(due->shouldUpdate);
        EXPECT_EQ(due->currentVersion, c.running);
        EXPECT_EQ(due->newVersion, c.offered);
        EXPECT_EQ(due->extraContent, QStringLiteral("修复了一些问题"));
        EXPECT_EQ(due->url, QStringLiteral("https://example.com/fenx.apk"));
    }
}

TEST(UpgradeChecker, TheDialogComesBackAtTheNextLocalMidnight)
{
    // The late hour separates a rule by calendar day from one by elapsed time: one hour later, at
    // midnight, the dialog may show again.
    const qint64 cancelledAt = localMs(10, 23, 0);
    struct Case {
        const char* name;
        qint64 last;
        qint64 now;
        bool force;
        bool shows;
    };
    // A last time of 0 stands for no answer yet. The last row is the counterpart of the midnight
    // one: 14 hours pass between 8:00 and 22:00, yet the day is the same and the dialog stays
    // away. Force overrides the day rule.
    const Case cases[] = {
        {"never answered", 0, localMs(10, 9, 0), false, true},
        {"an hour after a cancel at 23:00", cancelledAt, localMs(10, 23, 59), false, false},
        {"at the next midnight", cancelledAt, localMs(11, 0, 0), false, true},
        {"forced the same evening", cancelledAt, localMs(10, 23, 30), true, true},
        {"answered in the morning, the same evening", localMs(11, 8, 0), localMs(11, 22, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpgradeChecker::mayShowDialog(c.last, c.now, c.force), c.shows);
    }
}

TEST(DownloadSize, ReadsInTheUnitOfItsSize)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0.00 Kb"},       {512, "0.50 Kb"},     {1048575, "1024.00 Kb"},
        {1048576, "1.00 Mb"}, {1572864, "1.50 Mb"}, {qint64(1) << 30, "1.00 Gb"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(downloadSizeText(bytes), QString::fromLatin1(text)) << bytes;
}

class Announcements : public ::testing::Test {
protected:
    test::ContextGuard guard;
    // Refers into guard, so guard must be declared first: members are constructed in order of
    // declaration.
    Preferences& store = *guard.preferences;

    static AnnouncementRemoteConfig announcement(const QString& key, int popTimes, const QString& platform,
                                                 const QString& scene = {})
    {
        AnnouncementRemoteConfig a;
        a.key = key;
        a.value = QStringLiteral("服务维护通知");
        a.popTimes = popTimes;
        a.platform = platform;
        a.showScene = scene;
        return a;
    }
    // More than a query: a granted showing is counted in store under the announcement's key, so
    // repeated calls with one key can change their answer.
    bool shows(const AnnouncementRemoteConfig& a, const QString& scene = QStringLiteral("login"),
               OperatingSystem os = OperatingSystem::Linux)
    {
        return AnnouncementChecker::announcementToShow(store, a, os, scene).has_value();
    }
};

TEST_F(Announcements, ShownPopTimesPerKeyAndANewKeyCountsAnew)
{
    const auto first = announcement(QStringLiteral("a1"), 2, QStringLiteral("all"));
    EXPECT_TRUE(shows(first));
    EXPECT_TRUE(shows(first));
    EXPECT_FALSE(shows(first));
    // Still 2 after three calls: the refused one was not counted.
    EXPECT_EQ(store.getInt(prefkeys::kAnnouncementPrefix + QStringLiteral("a1")), 2);
    // The counter's name contains the announcement key, so a2 starts from zero although a1 is used
    // up.
    EXPECT_TRUE(shows(announcement(QStringLiteral("a2"), 2, QStringLiteral("all"))));
}

TEST_F(Announcements, OnlyForItsSceneAndPlatform)
{
    struct Case {
        const char* name;
        AnnouncementRemoteConfig announcement;
        QString scene;
        OperatingSystem os;
        bool shows;
    };
    const Case cases[] = {
        {"no scene means login", announcement(QStringLiteral("k1"), 1, QStringLiteral("all")),
         QStringLiteral("login"), OperatingSystem::Linux, true},
        {"another scene", announcement(QStringLiteral("k2"), 1, QStringLiteral("all")),
         QStringLiteral("question"), OperatingSystem::Linux, false},
        {"its own scene",
         announcement(QStringLiteral("k3"), 1, QStringLiteral("all"), QStringLiteral("init")),
         QStringLiteral("init"), OperatingSystem::Linux, true},
        {"its platform", announcement(QStringLiteral("k4"), 1, QStringLiteral("windows|linux")),
         QStringLiteral("login"), OperatingSystem::Linux, true},
        {"another platform", announcement(QStringLiteral("k5"), 1, QStringLiteral("android")),
         QStringLiteral("login"), OperatingSystem::Linux, false},
        {"ios is not macos", announcement(QStringLiteral("k6"), 1, QStringLiteral("ios")),
         QStringLiteral("login"), OperatingSystem::MacOS, false},
        {"an empty platform shows nothing", announcement(QStringLiteral("k7"), 1, QString()),
         QStringLiteral("login"), OperatingSystem::Linux, false},
        {"no showings asked", announcement(QStringLiteral("k8"), 0, QStringLiteral("all")),
         QStringLiteral("login"), OperatingSystem::Linux, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shows(c.announcement, c.scene, c.os), c.shows);
    }
}

TEST_F(Announcements, TheOldestUsableVersionWarnsOnlyOlderRuns)
{
    GlobalRemoteConfig config;
    config.minAppVersionString = QStringLiteral("1.6.4");
    config.minAppVersionContent = QStringLiteral("1.6.4已不可用，请尽快升级！");
    EXPECT_EQ(AnnouncementChecker::minAppVersionWarning(config, QStringLiteral("1.6.3")),
              QStringLiteral("1.6.4已不可用，请尽快升级！"));
    // The minimum itself is still usable; the warning starts just below it.
    EXPECT_FALSE(AnnouncementChecker::minAppVersionWarning(config, QStringLiteral("1.6.4")));
    // An empty minimum turns the warning off, even for 1.0.0, which the earlier limit would have
    // caught.
    config.minAppVersionString.clear();
    EXPECT_FALSE(AnnouncementChecker::minAppVersionWarning(config, QStringLiteral("1.0.0")));
}

TEST_F(Announcements, TheGuideNeverShowsWhenDisabledAndOtherwiseItsTimes)
{
    test::SignedInUserSetter::setId(guard.services, QStringLiteral("u1"));
    GlobalRemoteConfig config = GlobalRemoteConfig::defaults(guard.services);
    config.autoCodeParam.guildShowTimes = 2;
    config.autoCodeParam.enableGuild = false;
    EXPECT_FALSE(AnnouncementChecker::guideDue(guard.services, config));
    config.autoCodeParam.enableGuild = true;
    EXPECT_TRUE(AnnouncementChecker::guideDue(guard.services, config));
    EXPECT_TRUE(AnnouncementChecker::guideDue(guard.services, config));
    EXPECT_FALSE(AnnouncementChecker::guideDue(guard.services, config));
    test::SignedInUserSetter::setId(guard.services, QString());
    store.remove(prefkeys::kAutoCodeGuild);
    EXPECT_FALSE(AnnouncementChecker::guideDue(guard.services, config)) << "only for a signed-in user";
}
