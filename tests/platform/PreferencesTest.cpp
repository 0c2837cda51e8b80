/*
 * Holds the in-memory and the file-backed preferences to one contract, then tests what only the
 * file-backed one can promise. The contract tests run once for each store, chosen by a bool
 * parameter, and see it only through the Preferences interface. The remaining tests work on real
 * files: values must outlive the object that wrote them, and the file must be readable and
 * writable by its owner alone.
 */
#include "platform/MemoryPreferences.h"
#include "platform/SettingsPreferences.h"
#include "support/FileMode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace fenx;

namespace {

// Both stores must behave alike: the application never knows which one it has.
class PreferencesContract : public ::testing::TestWithParam<bool> {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder and
    // no stored values.
    QTemporaryDir dir;
    std::unique_ptr<Preferences> make()
    {
        if (GetParam())
            return std::make_unique<SettingsPreferences>(dir.filePath(QStringLiteral("prefs.ini")));
        return std::make_unique<MemoryPreferences>();
    }
};

} // namespace

TEST_P(PreferencesContract, MissingKeysReadAsNothing)
{
    auto prefs = make();
    EXPECT_FALSE(prefs->getString(QStringLiteral("k")).has_value());
    EXPECT_FALSE(prefs->getInt(QStringLiteral("k")).has_value());
    EXPECT_FALSE(prefs->getBool(QStringLiteral("k")).has_value());
    EXPECT_FALSE(prefs->contains(QStringLiteral("k")));
}

TEST_P(PreferencesContract, ValuesRoundTripAndRemove)
{
    auto prefs = make();
    // Quotes, commas, =, ; and # have meaning in an INI file, so this text survives only if it is
    // escaped on the way out and back.
    prefs->setString(QStringLiteral("save-openai-config-key"), QStringLiteral("{\"a\": \"中文, =;#\"}"));
    // Milliseconds of this size pass the 32-bit limit of 2,147,483,647, so the store must keep 64
    // bits.
    prefs->setInt(QStringLiteral("remoteConfigUpdateTimeSpKey"), 1'700'000'000'123);
    // A stored false must come back as a value and not be confused with a missing key, which reads
    // as nullopt.
    prefs->setBool(QStringLiteral("fenx_is_first_start"), false);
    // QSettings treats / as a group separator and handles a backslash in keys specially, yet
    // keys() must return this name unchanged.
    prefs->setInt(QStringLiteral("announcementRemoteConfigSpKey/a\\b"), 2);
    EXPECT_EQ(prefs->getString(QStringLiteral("save-openai-config-key")),
              QStringLiteral("{\"a\": \"中文, =;#\"}"));
    EXPECT_EQ(prefs->getInt(QStringLiteral("remoteConfigUpdateTimeSpKey")), 1'700'000'000'123);
    EXPECT_EQ(prefs->getBool(QStringLiteral("fenx_is_first_start")), false);
    EXPECT_EQ(prefs->getInt(QStringLiteral("announcementRemoteConfigSpKey/a\\b")), 2);
    prefs->remove(QStringLiteral("fenx_is_first_start"));
    EXPECT_FALSE(prefs->getBool(QStringLiteral("fenx_is_first_start")).has_value());
    // Sorted because the test does not depend on the order in which a store lists its keys.
    QStringList keys = prefs->keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("announcementRemoteConfigSpKey/a\\b"),
                                 QStringLiteral("remoteConfigUpdateTimeSpKey"),
                                 QStringLiteral("save-openai-config-key")}));
}

// The generated name becomes the test's suffix, so a failure shows which store broke the contract.
INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "QSettings" : "Memory"; });

TEST(SettingsPreferences, ValuesSurviveReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    {
        // The inner scope destroys this object, and QSettings writes pending changes at that
        // point, before the file is opened again.
        SettingsPreferences prefs(path);
        prefs.setInt(QStringLiteral("kTouchSecurityTimesSpKey"), 3);
        prefs.setBool(QStringLiteral("kEnableSecuritySpKey"), true);
        prefs.setString(QStringLiteral("remoteConfigKey"),
                        QStringLiteral("{\"AppVersionString\":\"1.9.6\"}"));
    }
    SettingsPreferences reopened(path);
    EXPECT_EQ(reopened.getInt(QStringLiteral("kTouchSecurityTimesSpKey")), 3);
    EXPECT_EQ(reopened.getBool(QStringLiteral("kEnableSecuritySpKey")), true);
    EXPECT_EQ(reopened.getString(QStringLiteral("remoteConfigKey")),
              QStringLiteral("{\"AppVersionString\":\"1.9.6\"}"));
}

TEST(SettingsPreferences, TheFileIsTheOwnersAloneFromItsFirstWrite)
{
    // Fixes the umask so that an ordinary new file gets 0644, as the assertion on the earlier file
    // confirms. A mode of 0600 must then come from the store itself.
    const test::TypicalUmask umask;
    QTemporaryDir dir;
    // A new file, in a folder that does not exist yet.
    const QString fresh = dir.filePath(QStringLiteral("config/fenx/preferences.ini"));
    {
        SettingsPreferences prefs(fresh);
        // Checked before any value is set: constructing the store must already have created the
        // folder and a private file.
        EXPECT_EQ(test::fileMode(fresh), 0600);
        prefs.setString(QStringLiteral("remoteConfigKey"), QStringLiteral("{}"));
    }
    EXPECT_EQ(test::fileMode(fresh), 0600);
    // A file an earlier version left readable by everyone.
    const QString earlier = dir.filePath(QStringLiteral("earlier.ini"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QSettings files keys that have no group under [General], so the store finds this one by
        // its bare name.
        file.write("[General]\nremoteConfigKey=x\n");
    }
    // Guards the premise: if the file were private already, the final check would prove nothing.
    ASSERT_EQ(test::fileMode(earlier), 0644);
    {
        SettingsPreferences prefs(earlier);
        EXPECT_EQ(prefs.getString(QStringLiteral("remoteConfigKey")), QStringLiteral("x"));
        prefs.setInt(QStringLiteral("k35KeyUpdateTime"), 1);
    }
    EXPECT_EQ(test::fileMode(earlier), 0600);
}
