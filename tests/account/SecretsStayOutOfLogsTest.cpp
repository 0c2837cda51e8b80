#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "platform/FileKeySecretStore.h"
#include "platform/SettingsPreferences.h"
#include "remote/AppWriterRepository.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalBackend.h"

#include <QCoro/QCoroTask>
#include <QMutex>
#include <QTemporaryDir>

using namespace fenx;

namespace {

// Everything printed through Qt's message handler and everything sent to the analytics sink.
QStringList capturedLines;
QMutex capturedLock;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&capturedLock);
    capturedLines << message;
}

struct CapturingAnalytics final : AnalyticsSink {
    void init(const QString& appKey, const QString& channel) override { lines << appKey + channel; }
    void signIn(const QString& userId) override { lines << userId; }
    void signOut() override {}
    void pageStart(const QString& page) override { lines << page; }
    void pageEnd(const QString& page) override { lines << page; }
    void event(const QString& name, const QString& page, int status, const QString& extra,
               const QString& userId) override
    {
        lines << name + page + QString::number(status) + extra + userId;
    }
    void error(const QString& text) override { lines << text; }
    QStringList lines;
};

class SecretsStayOutOfLogs : public test::LocalBackendTest {};

} // namespace

TEST_F(SecretsStayOutOfLogs, ASignInKeyRequestChargeStorageRequestAndSignOutPrintNoSecret)
{
    // Secrets go where they go without a secret service, so that store's own reports are seen too.
    QTemporaryDir dir;
    auto values = std::make_shared<SettingsPreferences>(dir.filePath(QStringLiteral("secrets.ini")));
    std::shared_ptr<SecretStore> store =
        FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")), values);
    ASSERT_TRUE(store);
    services.platform.secrets = store;
    // A phone reports analytics, so every analytics text is seen too.
    auto analytics = std::make_shared<CapturingAnalytics>();
    services.platform.os = OperatingSystem::Android;
    services.platform.analytics = analytics;
    const QString password = QStringLiteral("pass-word-7731");

    capturedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    QStringList secrets{password};
    {
        AppWriterRepository repository{services};
        AuthBloc auth(repository);
        UserBloc user(services, repository);
        const QString phone = freshPhone();
        const QString code = QCoro::waitFor(repository.sendSmsCode(phone)).data.value_or(QString());
        ASSERT_FALSE(code.isEmpty());
        QCoro::waitFor(auth.add(AuthRegisterByPhone{phone, password, code, QStringLiteral("FENXLOCAL")}));
        // A wrong password, then the right one.
        QCoro::waitFor(
            auth.add(AuthByUsername{repository.phoneEmail(phone), QStringLiteral("wrong-pass-1")}));
        QCoro::waitFor(auth.add(AuthByUsername{repository.phoneEmail(phone), password}));
        const auto* success = std::get_if<AuthSuccess>(&auth.state());
        ASSERT_NE(success, nullptr);
        const AuthResult& result = success->result;
        QCoro::waitFor(user.init(
            UserState::signedIn(UserPerformance{result.username, result.userId, QString(), result.avatar,
                                                result.roleId, result.coinVip, result.enableGPT4})));
        QCoro::waitFor(repository.cutDownCoin(result.userId, 30));
        const auto credentials = QCoro::waitFor(repository.fetchAliOSSData(true));
        QCoro::waitFor(repository.requestLog(30, 1.0, false, result.userId));
        // A lost session on the way out is reported too.
        repository.client().setSessionCredential(
            QByteArrayLiteral("{\"a_session_fenx-local\":\"Zm9yZ2VkLXNlY3JldA==\"}"));
        QCoro::waitFor(repository.requestKey());

        ASSERT_EQ(user.state().serverKeyState.status, KeyStatus::success);
        secrets << user.state().serverKeyState.value << services.user.gpt4Key()
                << guard.preferences->getString(prefkeys::kLoginSession).value()
                << store->read(prefkeys::kLoginCredential).value.value()
                << QStringLiteral("Zm9yZ2VkLXNlY3JldA==");
        ASSERT_TRUE(credentials);
        secrets << credentials->accessKeySecret << credentials->securityToken;

        // A stored key changed on disk is reported, by its name only.
        const QString sealed = values->getString(prefkeys::kServerOpenAiKey).value();
        values->setString(prefkeys::kServerOpenAiKey,
                          sealed.left(sealed.size() - 4) + QStringLiteral("AAA="));
        EXPECT_TRUE(store->read(prefkeys::kServerOpenAiKey).refused);
        // Signing out with the lost session: the backend refuses to end it, which is reported too.
        QCoro::waitFor(auth.add(Logout{}));
        EXPECT_EQ(store->names(), QStringList());
    }
    qInstallMessageHandler(previous);

    const QStringList seen = capturedLines + analytics->lines;
    ASSERT_FALSE(analytics->lines.isEmpty());
    ASSERT_FALSE(capturedLines.isEmpty()); // the wrong password and the lost session were printed
    for (const QString& secret : secrets) {
        ASSERT_GE(secret.size(), 8) << "a secret too short to look for";
        for (const QString& line : seen)
            EXPECT_FALSE(line.contains(secret)) << "a secret was printed: " << line.toStdString();
    }
    // The session credential's inner secret as well: its base64 value.
    const QString credential = secrets[4];
    const QString cookie = QString::fromStdString(
        nlohmann::json::parse(credential.toStdString())["a_session_fenx-local"].get<std::string>());
    for (const QString& line : seen)
        EXPECT_FALSE(line.contains(cookie)) << line.toStdString();
}
