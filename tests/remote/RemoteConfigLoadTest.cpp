/*
 * Runs whole loads of the remote configuration against real local servers. A load may first ask
 * another source for a signed-in user, then asks the service, and falls back to the text cached in
 * the preferences when the fetch fails. The text is parsed and installed, and closing steps write
 * the first-start flag, the proxy and the message version. Each load builds a new repository, so
 * what one load leaves to the next lies in the services and the preferences.
 */
#include "remote/RemoteConfigRepository.h"

#include "RemoteFixture.h"
#include "remote/RemoteConfigParser.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalServiceProcess.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <stdexcept>

using namespace fenx;

namespace {

// Fixes the app version, so that a test can expect exactly this text once a load has finished.
struct FixedPackageInfo final : PackageInfoSource {
    PackageInfo packageInfo() const override
    {
        return {QStringLiteral("fenx"), QStringLiteral("2.3.4"), "7"};
    }
};

// The spelling Porxy is the member name the parser reads the proxy from, so it has to stay. The
// values differ from those of the service, which makes a fallback to the cache visible.
const QString kCachedRecord = QStringLiteral(R"({"Porxy": "http://cached", "AppVersionString": "3.0.0"})");

class RemoteConfigLoadTest : public test::RemoteFixture {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Starts the service and points the remote-config host at it.
    void startService()
    {
        service = std::make_unique<test::LocalServiceProcess>(dir.path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
        pointAt(service->origin());
    }

    // Points the remote-config host at a port where nothing listens.
    void pointAtClosedPort()
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        pointAt(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

    void pointAt(const QString& origin)
    {
        QFile file(dir.filePath("deployment.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"remoteConfigHost", origin}}).toJson());
        // Closed first, so that the text is on disk when the settings are loaded from the file by
        // name.
        file.close();
        services.settings = DeploymentSettings::load(file.fileName());
        // Replaces the record in force. A test that compares with the record from before a load
        // has to take it after this call.
        services.remote.resetToDefaults();
    }

    // Writes the record the service hands out. The tests call it before startService(); where they
    // don't, the service brings a record of its own.
    void writeRecordFile(const QByteArray& text)
    {
        QFile file(dir.filePath("FenxInit.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void load(bool isLogin = false, RemoteConfigRepository::InitRequest source = {})
    {
        RemoteConfigRepository repository(services);
        QCoro::waitFor(repository.initRemoteConfig(isLogin, std::move(source)));
    }

    // Points the remote-config host at a server that answers every request with status.
    void answerWith(test::ScriptedHttpServer& server, int status)
    {
        // The body is valid JSON, so the status is what marks the answer as a failure. The status
        // is captured by value because the responder is called after this helper has returned.
        server.setResponder([status](const test::ScriptedHttpServer::Request&) {
            return test::ScriptedHttpServer::plainAnswer(status, R"({"code":1,"error":"refused"})");
        });
        pointAt(server.baseUrl());
    }

    Preferences& prefs() { return *context.preferences; }
    // Steps after the record: the first-start flag, the proxy and the text table.
    bool finished() { return prefs().contains(prefkeys::kIsFirstStart); }

    QTemporaryDir dir;
    // Declared after dir and so destroyed before it, while the directory of the service still
    // exists.
    std::unique_ptr<test::LocalServiceProcess> service;
};

TEST_F(RemoteConfigLoadTest, AFetchedRecordIsCachedInstalledAndFinished)
{
    services.platform.packageInfo = std::make_shared<FixedPackageInfo>();
    startService();
    load();

    const QString cached = prefs().getString(prefkeys::kRemoteConfig).value_or(QString());
    EXPECT_FALSE(cached.isEmpty());
    EXPECT_FALSE(cached.contains('\n'));
    EXPECT_TRUE(services.remote.fetchedFromLeanCloud);

    const auto config = services.remote.current();
    // Parsing the cached text again over the defaults has to give the installed record, so a later
    // start can rebuild the same configuration from the cache alone.
    EXPECT_EQ(*config, parseRemoteConfig(cached.toUtf8(), GlobalRemoteConfig::defaults(services), services));
    EXPECT_EQ(config->proxy, service->origin());
    EXPECT_EQ(config->networkParam.securityProxyUrl, QStringList{service->origin() + "/security"});
    EXPECT_EQ(config->autoCodeParam.shareBottomCopy,
              QStringLiteral("本页面由，芬铎APP，一键生成\n点击链接，立即制作!"));
    EXPECT_EQ(config->newFunctionList.size(), 14);
    EXPECT_EQ(services.currentAppVersion, QStringLiteral("2.3.4"));

    EXPECT_EQ(prefs().getInt(prefkeys::kRemoteConfigUpdateTime), context.clock->nowMs());
    EXPECT_EQ(prefs().getBool(prefkeys::kIsFirstStart), false);
    EXPECT_EQ(prefs().getString(prefkeys::kProxyServer), service->origin());
    EXPECT_EQ(prefs().getString(prefkeys::kProxyServerOnline), service->origin());
    EXPECT_TRUE(prefs().contains(prefkeys::kSystemMessageVersion));
}

TEST_F(RemoteConfigLoadTest, AnErrorStatusFallsBackToTheCache)
{
    prefs().setString(prefkeys::kRemoteConfig, kCachedRecord);
    test::ScriptedHttpServer failing;
    answerWith(failing, 500);
    load();

    EXPECT_EQ(services.remote.current()->version, QStringLiteral("3.0.0"));
    EXPECT_EQ(services.remote.current()->proxy, QStringLiteral("http://cached"));
    EXPECT_EQ(prefs().getString(prefkeys::kRemoteConfig), kCachedRecord);
    // A record was installed, but from the cache; the flag stays false because the service did not
    // deliver it.
    EXPECT_FALSE(services.remote.fetchedFromLeanCloud);
    EXPECT_EQ(prefs().getString(prefkeys::kProxyServer), QStringLiteral("http://cached"));
}

TEST_F(RemoteConfigLoadTest, AnErrorStatusWithoutCacheParsesNothingButFinishes)
{
    // An error status is still an answer. With nothing cached there is no text to parse, but the
    // closing steps run all the same and store the proxy of the record already in force.
    test::ScriptedHttpServer limited;
    answerWith(limited, 429);
    const auto before = services.remote.current();
    load();

    EXPECT_EQ(services.remote.current(), before);
    EXPECT_EQ(prefs().getBool(prefkeys::kIsFirstStart), false);
    EXPECT_EQ(prefs().getString(prefkeys::kProxyServer), before->proxy);
    EXPECT_TRUE(prefs().contains(prefkeys::kSystemMessageVersion));
}

TEST_F(RemoteConfigLoadTest, AnUnreachableServiceWithoutCacheLeavesEverything)
{
    // Here no answer arrives at all, and the load ends before its closing steps. Only the update
    // time is written, so the attempt itself is on record.
    pointAtClosedPort();
    const auto before = services.remote.current();
    load();

    EXPECT_EQ(services.remote.current(), before);
    EXPECT_EQ(prefs().getInt(prefkeys::kRemoteConfigUpdateTime), context.clock->nowMs());
    EXPECT_FALSE(finished());
    EXPECT_FALSE(prefs().contains(prefkeys::kProxyServer));
    EXPECT_FALSE(prefs().contains(prefkeys::kSystemMessageVersion));
}

TEST_F(RemoteConfigLoadTest, AnUnreachableServiceUsesTheCache)
{
    pointAtClosedPort();
    prefs().setString(prefkeys::kRemoteConfig, kCachedRecord);
    load();
    EXPECT_EQ(services.remote.current()->version, QStringLiteral("3.0.0"));
    EXPECT_TRUE(finished());
}

TEST_F(RemoteConfigLoadTest, ARecordOfTheWrongShapeKeepsTheRecordInForce)
{
    // GPT4Fee is given as text. One wrong member refuses the whole record, so the proxy beside it
    // is not taken over either.
    const QByteArray wrong = R"({"Porxy": "http://x", "GPT4Fee": "8"})";
    writeRecordFile(wrong);
    startService();
    const auto before = services.remote.current();
    load();

    EXPECT_EQ(services.remote.current(), before);
    EXPECT_FALSE(finished());
    // The fetch itself succeeded, so its text is the cache now.
    EXPECT_EQ(prefs().getString(prefkeys::kRemoteConfig), QString::fromUtf8(wrong));
}

TEST_F(RemoteConfigLoadTest, AnOversizedAnswerCountsAsAFailedFetch)
{
    writeRecordFile(R"({"Porxy": "http://x", "Pad": ")" + QByteArray(5 * 1024 * 1024, 'x') + R"("})");
    startService();
    prefs().setString(prefkeys::kRemoteConfig, kCachedRecord);
    load();
    EXPECT_EQ(services.remote.current()->proxy, QStringLiteral("http://cached"));
    EXPECT_EQ(prefs().getString(prefkeys::kRemoteConfig), kCachedRecord);
    EXPECT_FALSE(services.remote.fetchedFromLeanCloud);
}

TEST_F(RemoteConfigLoadTest, ADeeplyNestedRecordFailsCleanlyWhenFetchedAndAtEveryLaterStart)
{
    const QByteArray deep = test::dataFile(QStringLiteral("remote/deep_array.json"));
    ASSERT_FALSE(deep.isEmpty());
    // The outer object is ordinary and only the value of NetUrlList is deeply nested. The text is
    // cached before parsing fails, so the same record comes back at the next start and must fail
    // there in the same way.
    const QByteArray record = R"({"Porxy": "http://127.0.0.1:1", "NetUrlList": )" + deep + "}";
    writeRecordFile(record);
    startService();
    const auto before = services.remote.current();
    load();
    EXPECT_EQ(services.remote.current(), before);
    EXPECT_FALSE(finished());
    // The fetch succeeded, so the record is the cache now.
    EXPECT_EQ(prefs().getString(prefkeys::kRemoteConfig), QString::fromUtf8(record));

    // The next start finds the service gone and falls back to that cache.
    service.reset();
    // Resetting the record and the flag imitates a new process, while the preferences keep the
    // cached text.
    services.remote.resetToDefaults();
    services.remote.fetchedFromLeanCloud = false;
    pointAtClosedPort();
    const auto atStart = services.remote.current();
    load();
    EXPECT_EQ(services.remote.current(), atStart);
    EXPECT_FALSE(finished());
}

TEST_F(RemoteConfigLoadTest, AnAnswerWithoutARecordCountsAsAFailedFetch)
{
    startService();
    // The service has put its record there on starting, so the file can only be removed
    // afterwards. The service keeps running but has no record to give.
    ASSERT_TRUE(QFile::remove(dir.filePath("FenxInit.json")));
    const auto before = services.remote.current();
    load();
    EXPECT_EQ(services.remote.current(), before);
    // Unlike the 429 answer without a cache, this failure ends the load before the closing steps.
    EXPECT_FALSE(finished());
    EXPECT_FALSE(services.remote.fetchedFromLeanCloud);
}

TEST_F(RemoteConfigLoadTest, ASignedInUserAsksTheOtherSourceUntilTheServiceHasAnswered)
{
    // With the service out of reach, the first loads cannot mark it as having answered, so the
    // other source stays in play.
    pointAtClosedPort();
    int asked = 0;
    QString answer = QStringLiteral(R"({"Porxy": "http://backend"})");
    // Captures by reference, so clearing answer later changes what the next call gives. The
    // variables outlive the coroutine because load() waits for it to end.
    auto source = [&]() -> QCoro::Task<QString> {
        ++asked;
        co_return answer;
    };

    load(false, source);
    EXPECT_EQ(asked, 0);

    load(true, source);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(services.remote.current()->proxy, QStringLiteral("http://backend"));
    // Text from the other source is installed but not cached.
    EXPECT_FALSE(prefs().contains(prefkeys::kRemoteConfig));

    // An empty answer falls through to the service.
    startService();
    answer.clear();
    load(true, source);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(services.remote.current()->proxy, service->origin());

    // Once the service has answered in this process, the other source is not asked.
    load(true, source);
    EXPECT_EQ(asked, 2);
}

TEST_F(RemoteConfigLoadTest, AFailingOtherSourceFallsBackToTheService)
{
    startService();
    auto source = []() -> QCoro::Task<QString> {
        throw std::runtime_error("backend down");
        // Never reached, but needed: co_return makes the lambda a coroutine, so the exception is
        // delivered through the task instead of being thrown by the call itself.
        co_return QString();
    };
    load(true, source);
    EXPECT_EQ(services.remote.current()->proxy, service->origin());
}

} // namespace
