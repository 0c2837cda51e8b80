#pragma once

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "remote/AppWriterRepository.h"
#include "remote/RemoteConfigRepository.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"
#include "support/ClockDrive.h"
#include "support/LocalBackend.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace fenx::test {

// The whole chat road over the local service and a real database file: backend client, user state,
// chat controller and the chat logic the screens call.
class ChatFixture : public LocalBackendTest {
protected:
    QTemporaryDir dbDir;
    AppWriterRepository appWriter{services};
    UserBloc user{services, appWriter};
    AiChatBloc chat{services, appWriter};
    QNetworkAccessManager network;
    RemoteConfigRepository remoteConfig{services};
    ChatLogic logic{services, chat, user, appWriter, remoteConfig};

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        services.database.openDb(dbDir.filePath(QStringLiteral("fenx.db")));
        useProxy(service->origin());
        appWriter.initAppWriter();
        holdPeriodicRefreshes();
        QCoro::waitFor(chat.init());
    }
    void TearDown() override { services.database.closeDb(); }

    // No periodic refresh falls due during a test (again after a test changes the clock).
    void holdPeriodicRefreshes()
    {
        const qint64 now = services.platform.clock->nowMs();
        for (const QString& key : {prefkeys::kFullCoinUpdateTimeChat, prefkeys::kRemoteConfigUpdateTime,
                                   prefkeys::kDynamicProxyUrlUpdateTime, prefkeys::kAutoEnableSecurityTime,
                                   prefkeys::k35KeyUpdateTime, prefkeys::k4KeyUpdateTime})
            guard.preferences->setInt(key, now);
    }

    // Every chat request goes to origin, without resend delays.
    void useProxy(const QString& origin)
    {
        GlobalRemoteConfig config = *services.remote.current();
        config.proxy = origin;
        config.proxyUrlList = QStringList{origin};
        config.networkParam.resendDelay = 0;
        config.networkParam.streamRequestTimeOutMil = 5000;
        config.networkParam.streamReceiveTimeOutMil = 5000;
        services.remote.install(config);
        guard.preferences->setString(prefkeys::kDynamicProxyUrl, origin);
    }

    // A fresh account, signed in as the start-up does it.
    AuthResult signIn()
    {
        const AuthResult account = registerFresh(appWriter);
        EXPECT_TRUE(QCoro::waitFor(user.init(UserState::fromAuthResult(account))));
        return account;
    }

    // Sets the signed-in user's balances on the backend and in the user state.
    void setBalances(qint64 daily, qint64 permanent)
    {
        const QStringList queries{
            BackendClient::equalQuery(QStringLiteral("userId"), user.state().performance->userId)};
        const auto documents = QCoro::waitFor(appWriter.client().listDocuments(
            QStringLiteral("TEST_DATABASE_ID"), QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), queries));
        ASSERT_TRUE(documents.ok());
        nlohmann::json data;
        data["fenxCoin"] = daily;
        data["fenxCoinVip"] = permanent;
        const auto id = QString::fromStdString(documents.value()[0]["$id"].get<std::string>());
        ASSERT_TRUE(QCoro::waitFor(appWriter.client().updateDocument(
                                       QStringLiteral("TEST_DATABASE_ID"),
                                       QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), id, data))
                        .ok());
        UserBloc::UserChanges changes;
        changes.coin = daily;
        changes.coinVip = permanent;
        user.updateUser(changes);
    }

    void ask(const QString& question) { QCoro::waitFor(logic.sendMessage(question)); }
    // Asks where a stream time-out must end the answer: the run's clock moves while the service answers.
    void askUntilTimedOut(const QString& question)
    {
        awaitAdvancing(*guard.clock, logic.sendMessage(question), 20);
    }

    QList<MessagePo> storedRows() { return services.database.messageDao().search(chat.currentSessionId()); }
    const Message& last() const { return chat.state().messages.messages().last(); }
    QList<Message> entries() const { return chat.state().messages.messages(); }

    // The user state's daily balance once the charges that run on their own have reached it (or
    // after a few seconds).
    qint64 coinOnceCharged(qint64 expected)
    {
        static_cast<void>(QTest::qWaitFor(
            [&] { return user.state().performance && user.state().performance->coin == expected; }, 5000));
        return user.state().performance->coin;
    }
};

} // namespace fenx::test
