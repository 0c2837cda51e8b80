#pragma once

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "remote/AppWriterRepository.h"
#include "remote/RemoteConfigRepository.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalBackend.h"

#include <QNetworkAccessManager>
#include <QTest>

namespace fenx::test {

// The whole chat road over the local service and a real database file: backend client, user state,
// chat controller and the chat logic the screens call.
class ChatFixture : public LocalBackendTest {
protected:
    QTemporaryDir dbDir;
    AppWriterRepository appWriter;
    UserBloc user{appWriter};
    AiChatBloc chat{appWriter};
    QNetworkAccessManager network;
    RemoteConfigRepository remoteConfig{network};
    ChatLogic logic{chat, user, appWriter, remoteConfig};

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        LocalDb::instance().openDb(dbDir.filePath(QStringLiteral("fenx.db")));
        useProxy(service->origin());
        appWriter.initAppWriter();
        // No periodic refresh falls due during a test.
        for (const QString& key : {prefkeys::kFullCoinUpdateTimeChat, prefkeys::kRemoteConfigUpdateTime,
                                   prefkeys::kDynamicProxyUrlUpdateTime, prefkeys::kAutoEnableSecurityTime,
                                   prefkeys::k35KeyUpdateTime, prefkeys::k4KeyUpdateTime})
            guard.preferences->setInt(key, guard.clock->nowMs());
        QCoro::waitFor(chat.init());
    }
    void TearDown() override { LocalDb::instance().closeDb(); }

    // Every chat request goes to origin, without resend delays.
    void useProxy(const QString& origin)
    {
        GlobalRemoteConfig config = *GlobalRemoteConfig::current();
        config.proxy = origin;
        config.proxyUrlList = QStringList{origin};
        config.networkParam.resendDelay = 0;
        config.networkParam.streamRequestTimeOutMil = 5000;
        config.networkParam.streamReceiveTimeOutMil = 5000;
        GlobalRemoteConfig::install(config);
        guard.preferences->setString(prefkeys::kDynamicProxyUrl, origin);
    }

    // A fresh account, signed in as the start-up does it.
    AuthResult signIn()
    {
        const AuthResult account = registerFresh(appWriter);
        EXPECT_TRUE(QCoro::waitFor(user.init(UserState::fromAuthResult(account))));
        return account;
    }

    void ask(const QString& question) { QCoro::waitFor(logic.sendMessage(question)); }

    QList<MessagePo> storedRows() { return LocalDb::instance().messageDao().search(chat.currentSessionId()); }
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
