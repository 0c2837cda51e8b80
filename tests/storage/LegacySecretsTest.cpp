#include "storage/LegacySecrets.h"

#include "platform/FileKeySecretStore.h"
#include "platform/SettingsPreferences.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/RefusingSecretStore.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// What the fixture holds: a preference file as an earlier version wrote it, each secret enciphered
// with Salsa20 under the built-in key and nonce.
const struct {
    QString name;
    QString plain;
    QByteArray oldValue; // the stored text, or its start for the long ones
} kOldSecrets[] = {
    {prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-private-old-0001"), "tyBo+7qSjzXkLmtXZyUTbg3LsA=="},
    {prefkeys::kServerOpenAiKey, QStringLiteral("sk-service-old-0002"), "tyBo+K2Jjz3zLmtXZyUTbg3Lsw=="},
    {prefkeys::kLoginCredential, QStringLiteral(R"({"a_session_fenx-local":"b2xkLXNlc3Npb24tc2VjcmV0"})"),
     "v2kk1Lueiif5JChnbSRQJhCX7hYiA/tzyk6b24kOggu9HFMQaCnncNfgTYV8//Fabe5W"},
    {prefkeys::kGPT4RequestData,
     QStringLiteral(R"({"key":"sk-g4-old-0003","url":"https://g4.example/v1","securityUrl":"","type":1,)"
                    R"("fenxCoinTotalLimit":10,"fenxCoinLimit":5,"fenxCoinVipLimit":5})"),
     "v2ku7rHZw3bjIGtfP2xRMlnWsUVzXPtlylnbz8B4+C2lCxAtImT6I5etGqt38exgOONd2j/WUJFtDUvPrhjSvAYP5XCG"},
    {prefkeys::kAliOSSData,
     QStringLiteral(R"({"accessKeyId":"STS.old-id-0004","accessKeySecret":"old-oss-secret-0005",)"
                    R"("securityToken":"old-token-0006","expiration":"2099-01-01T00:00:00Z"})"),
     "v2kk6KueiifbLj9xb2MEfG6v0lssA71kgUiEk9Jy7mf9XQE9ey6mN+jmBoBz/+5pKe4RyXKWFs9nHU2QtAnImxEX6nqUZ"},
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LegacySecrets : public ::testing::Test {
protected:
    test::ContextGuard context; // the built-in deployment settings: the old key and nonce
    Services& services = context.services;
    QTemporaryDir dir;
    QString prefsPath = dir.filePath(QStringLiteral("preferences.ini"));
    std::shared_ptr<MemoryPreferences> secretValues = std::make_shared<MemoryPreferences>();
    std::unique_ptr<FileKeySecretStore> secrets =
        FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")), secretValues);

    void SetUp() override
    {
        ASSERT_TRUE(secrets);
        const QByteArray fixture = test::dataFile(QStringLiteral("secrets/old-preferences.ini"));
        ASSERT_FALSE(fixture.isEmpty());
        for (const auto& secret : kOldSecrets)
            ASSERT_TRUE(fixture.contains(secret.oldValue)) << secret.name.toStdString();
        QFile file(prefsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture);
    }
};

} // namespace

TEST_F(LegacySecrets, OldValuesAreReadOnceRewrittenAndLeaveThePreferenceFile)
{
    {
        SettingsPreferences prefs(prefsPath);
        moveLegacySecrets(services.settings, prefs, *secrets);
        for (const auto& secret : kOldSecrets) {
            SCOPED_TRACE(secret.name.toStdString());
            EXPECT_EQ(secrets->read(secret.name).value, secret.plain);
            EXPECT_FALSE(prefs.contains(secret.name));
        }
        // What is not secret stays where it was.
        EXPECT_EQ(prefs.getString(prefkeys::kLoginSession), QStringLiteral("6650c0ffee0001"));
        EXPECT_EQ(prefs.getInt(prefkeys::kFetchAliOSSDataTime), 1'700'000'000'000);
        EXPECT_TRUE(prefs.contains(prefkeys::kUserConfig));
    }
    const QByteArray file = readAll(prefsPath);
    for (const auto& secret : kOldSecrets) {
        EXPECT_FALSE(file.contains(secret.oldValue.left(16))) << secret.name.toStdString();
        EXPECT_FALSE(file.contains(secret.name.toUtf8())) << secret.name.toStdString();
    }
    // A second start finds nothing to move and keeps the values.
    SettingsPreferences reopened(prefsPath);
    moveLegacySecrets(services.settings, reopened, *secrets);
    for (const auto& secret : kOldSecrets)
        EXPECT_EQ(secrets->read(secret.name).value, secret.plain);
}

TEST_F(LegacySecrets, NewerValuesWinUnreadableOldOnesGoAndUntakenOnesStay)
{
    SettingsPreferences prefs(prefsPath);
    // Written by this version meanwhile (a run of an older one left its copy behind).
    ASSERT_TRUE(secrets->write(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-newer")));
    // Not under the built-in key.
    prefs.setString(prefkeys::kServerOpenAiKey, QStringLiteral("not base64 at all!"));
    moveLegacySecrets(services.settings, prefs, *secrets);
    EXPECT_EQ(secrets->read(prefkeys::kPrivateOpenAiKey).value, QStringLiteral("sk-newer"));
    EXPECT_EQ(secrets->read(prefkeys::kServerOpenAiKey).value, std::nullopt);
    for (const QString& name : prefkeys::kSecrets)
        EXPECT_FALSE(prefs.contains(name)) << name.toStdString();

    // A secret store that cannot take a value leaves it where it is, for the next start.
    SettingsPreferences again(dir.filePath(QStringLiteral("again.ini")));
    again.setString(prefkeys::kPrivateOpenAiKey, QString::fromLatin1(kOldSecrets[0].oldValue));
    test::RefusingSecretStore refusing;
    moveLegacySecrets(services.settings, again, refusing);
    EXPECT_EQ(again.getString(prefkeys::kPrivateOpenAiKey), QString::fromLatin1(kOldSecrets[0].oldValue));
}
