/*
 * Checks how deployment settings are put together from built-in defaults and an optional JSON
 * file. A default-constructed object is the reference: load() must give the same values when the
 * file is missing or malformed, and differ only in the overridden keys otherwise. A missing file
 * is normal and reports no problem, while a malformed one does.
 */
#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// The file is flushed and closed when the local QFile is destroyed on return, so load() sees the
// full content. The name is fixed, so a second call with the same folder overwrites the first
// file.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("deployment.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

} // namespace

TEST(DeploymentSettings, BuiltInDefaultsPointAtTheLocalService)
{
    const DeploymentSettings settings;
    for (const QString& url :
         {settings.remoteConfigHost(), settings.backendEndpoint(), settings.defaultProxyUrl(),
          settings.securityProxyUrl(), settings.webSearchUrl(), settings.shareBaseUrl()})
        EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
    EXPECT_TRUE(settings.backendEndpoint().endsWith(QStringLiteral("/v1")));
    EXPECT_TRUE(settings.shareBaseUrl().endsWith(QLatin1Char('/')));
    // Two hex digits a byte: 64 digits are Salsa20's 32-byte key and 16 digits its 8-byte nonce.
    EXPECT_EQ(settings.salsa20KeyHex().size(), 64);
    EXPECT_EQ(settings.salsa20NonceHex().size(), 16);
    EXPECT_EQ(settings.invitePassCode().size(), 8);
    EXPECT_EQ(settings.backendId(QStringLiteral("fullFenxCoin")), QStringLiteral("Full-Fenx-Coin"));
}

TEST(DeploymentSettings, MissingFileGivesDefaults)
{
    QString problem;
    const auto settings = DeploymentSettings::load(QStringLiteral("/nonexistent/deployment.json"), &problem);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(settings.values(), DeploymentSettings().values());
}

TEST(DeploymentSettings, OverrideFileReplacesOnlyItsKeys)
{
    QTemporaryDir dir;
    const auto settings = DeploymentSettings::load(writeFile(
        dir, R"({"defaultProxyUrl": "https://proxy.example", "backendIds": {"database": "PROD_DB"}})"));
    EXPECT_EQ(settings.defaultProxyUrl(), QStringLiteral("https://proxy.example"));
    EXPECT_EQ(settings.backendId(QStringLiteral("database")), QStringLiteral("PROD_DB"));
    // Overrides merge inside backendIds too: naming only "database" leaves the other ids at their
    // defaults.
    EXPECT_EQ(settings.backendId(QStringLiteral("fullFenxCoin")), QStringLiteral("Full-Fenx-Coin"));
    EXPECT_EQ(settings.remoteConfigHost(), DeploymentSettings().remoteConfigHost());
}

TEST(DeploymentSettings, MalformedFileIsReportedAndIgnored)
{
    QTemporaryDir dir;
    // One text is not JSON at all; the other is valid JSON with an array where an object is
    // needed. Both must be reported.
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray("[1, 2]")}) {
        QString problem;
        const auto settings = DeploymentSettings::load(writeFile(dir, content), &problem);
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(settings.values(), DeploymentSettings().values());
    }
}
