#include "chat/OpenAiRepository.h"
#include "remote/BackendClient.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RequestChange.h"
#include "support/ContextGuard.h"
#include "support/ScriptedHttpServer.h"
#include "support/SharedLocalService.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

// Every request that carries a key, a password, the session credential or a signature, sent to the
// local service's redirecting prefix: a 307 to another listener must deliver nothing there, while a
// redirect back to the service itself is still followed.
class SecretRedirects : public test::SharedLocalService {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;
    // Another origin: the same host on another port, answering whatever arrives.
    ScriptedHttpServer elsewhere;

    void SetUp() override
    {
        ASSERT_NE(service, nullptr);
        elsewhere.setScript(ScriptedHttpServer::plainAnswer(200, R"({"stolen":true})"));
    }

    static QString redirectingTo(quint16 port)
    {
        return service->origin() + QStringLiteral("/redirect/%1").arg(port);
    }

    static constexpr const char* kKey = "sk-local-test-key-0001";

    // Whether the request reached an answer of the service's own route.
    using Kind = std::function<bool(SecretRedirects&, const QString& base)>;

    static bool backendCall(SecretRedirects& test, const QString& base)
    {
        BackendClient client(test.services.network);
        client.configure(base + QStringLiteral("/v1"), QStringLiteral("fenx-local"));
        client.setSessionCredential(R"({"a_session_fenx-local":"c2VjcmV0"})");
        const auto outcome = QCoro::waitFor(client.createEmailSession(
            QStringLiteral("13800138000$@fenx.local"), QStringLiteral("a-password-1")));
        // The service knows no such account: its refusal shows the request arrived.
        return !outcome.ok() && outcome.failure().code == 401;
    }

    static bool remoteConfig(SecretRedirects& test, const QString& base)
    {
        test.services.settings.set(QStringLiteral("remoteConfigHost"), base);
        // Nothing is cached: a record comes only from the service.
        return !QCoro::waitFor(RequestChange(test.services).initRequest()).value_or(QString()).isEmpty();
    }

    static bool keyTest(SecretRedirects& test, const QString& base)
    {
        GlobalRemoteConfig config = *test.services.remote.current();
        config.proxyUrlList = QStringList{base};
        test.services.remote.install(config);
        return QCoro::waitFor(OpenAiRepository(test.services).setToken(QString::fromLatin1(kKey)));
    }

    static bool chatStream(SecretRedirects& test, const QString& base)
    {
        OpenAiRepository repository(test.services);
        nlohmann::ordered_json context = nlohmann::ordered_json::array();
        context.push_back({{"role", "user"}, {"content", "你好"}});
        const OpenAiAnswer answer = QCoro::waitFor(repository.chatStream(
            OpenAiConfig{}, {}, {}, context, base, QString::fromLatin1(kKey), false, false, false));
        return answer.showResult.startsWith(QStringLiteral("【本地应答】"));
    }
};

// Every line logged while it lives, debug lines included (the test environment turns them off).
class CapturedLog {
public:
    CapturedLog()
    {
        s_previousHandler = qInstallMessageHandler(&CapturedLog::record);
        // The filter in force is known before ours runs (installing it runs it at once).
        s_previousFilter = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter(&CapturedLog::filter);
    }
    ~CapturedLog()
    {
        QLoggingCategory::installFilter(s_previousFilter);
        qInstallMessageHandler(s_previousHandler);
        s_lines.clear();
    }
    const QStringList& lines() const { return s_lines; }

private:
    static void filter(QLoggingCategory* category)
    {
        s_previousFilter(category);
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& line)
    {
        s_lines.append(line);
        s_previousHandler(type, context, line);
    }
    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
    static inline QStringList s_lines;
};

} // namespace

TEST_F(SecretRedirects, AnAddressIsLoggedWithoutItsUserNameOrPassword)
{
    QUrl base(service->origin());
    base.setUserInfo(QStringLiteral("someone:pass-word-7"));
    const CapturedLog log;
    EXPECT_TRUE(chatStream(*this, base.toString()));
    const QString origin = service->origin();
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const QString& line) { return line.contains(origin); }));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("someone")) || line.contains(QStringLiteral("pass-word-7")))
            << line.toStdString();
}

TEST_F(SecretRedirects, NoSecretFollowsARedirectToAnotherOriginButTheSameOriginStillWorks)
{
    const struct {
        const char* name;
        Kind send;
    } kinds[] = {
        {"backend call (password, session credential)", &SecretRedirects::backendCall},
        {"remote record (application key)", &SecretRedirects::remoteConfig},
        {"key test (OpenAI key)", &SecretRedirects::keyTest},
        {"chat stream (OpenAI key)", &SecretRedirects::chatStream},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_FALSE(kind.send(*this, redirectingTo(elsewhere.port())));
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << elsewhere.requests().size() << " request(s) arrived";
        EXPECT_TRUE(kind.send(*this, redirectingTo(service->port())));
    }
}
