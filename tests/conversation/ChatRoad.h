#pragma once

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "platform/Clock.h"
#include "platform/MemoryPreferences.h"
#include "remote/AppWriterRepository.h"
#include "remote/BackendClient.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RemoteConfigRepository.h"
#include "remote/Services.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

namespace fenx::test {

// The services of a program of its own (a benchmark, a process a test kills) whose chat talks
// to the local service at origin and stores into the database at dbPath: system clock, in-memory
// preferences, a released version, stream time-outs of timeoutMs, no resend delay and no periodic refresh
// falling due.
struct ChatRoadContext {
    ChatRoadContext(const QString& origin, const QString& dbPath, int timeoutMs)
    {
        AppContext& context = services;
        context.platform.clock = std::make_shared<SystemClock>();
        context.platform.preferences = std::make_shared<MemoryPreferences>();
        context.currentAppVersion = QStringLiteral("1.9.6"); // a released version, above any minimum
        context.settings.set(QStringLiteral("backendEndpoint"), origin + QStringLiteral("/v1"));
        services.remote.resetToDefaults();
        GlobalRemoteConfig config = *services.remote.current();
        config.proxy = origin;
        config.proxyUrlList = QStringList{origin};
        config.networkParam.resendDelay = 0;
        config.networkParam.streamRequestTimeOutMil = timeoutMs;
        config.networkParam.streamReceiveTimeOutMil = timeoutMs;
        services.remote.install(config);
        context.platform.preferences->setString(prefkeys::kDynamicProxyUrl, origin);
        const qint64 now = context.platform.clock->nowMs();
        for (const QString& key : {prefkeys::kFullCoinUpdateTimeChat, prefkeys::kRemoteConfigUpdateTime,
                                   prefkeys::kDynamicProxyUrlUpdateTime, prefkeys::kAutoEnableSecurityTime,
                                   prefkeys::k35KeyUpdateTime, prefkeys::k4KeyUpdateTime})
            context.platform.preferences->setInt(key, now);
        services.database.openDb(dbPath);
    }
    ~ChatRoadContext() { services.database.closeDb(); }
    ChatRoadContext(const ChatRoadContext&) = delete;
    ChatRoadContext& operator=(const ChatRoadContext&) = delete;

    Services services;
};

// The whole chat road in such a program: backend client, user state, chat controller and the chat
// logic the screens call, with the stored conversation loaded.
class ChatRoad : private ChatRoadContext {
public:
    ChatRoad(const QString& origin, const QString& dbPath, int timeoutMs)
        : ChatRoadContext(origin, dbPath, timeoutMs)
    {
        appWriter.initAppWriter();
        QCoro::waitFor(chat.init());
    }

    // Registers an account of this process on the service, gives it coins to spare and signs it in;
    // false when a step fails.
    bool signIn()
    {
        const QString phone = QStringLiteral("137%1").arg(QCoreApplication::applicationPid() % 100000000, 8,
                                                          10, QLatin1Char('0'));
        const AuthState state =
            QCoro::waitFor(appWriter.registerByPhone(QString(), phone, QStringLiteral("secret-123")));
        const auto* success = std::get_if<AuthSuccess>(&state);
        if (!success)
            return false;
        const QStringList queries{
            BackendClient::equalQuery(QStringLiteral("userId"), success->result.userId)};
        const auto documents = QCoro::waitFor(appWriter.client().listDocuments(
            QStringLiteral("TEST_DATABASE_ID"), QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), queries));
        if (!documents.ok() || documents.value().empty())
            return false;
        constexpr qint64 kCoins = 10'000'000;
        nlohmann::json data;
        data["fenxCoin"] = kCoins;
        data["fenxCoinVip"] = kCoins;
        const auto id = QString::fromStdString(documents.value()[0]["$id"].get<std::string>());
        if (!QCoro::waitFor(appWriter.client().updateDocument(QStringLiteral("TEST_DATABASE_ID"),
                                                              QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"),
                                                              id, data))
                 .ok())
            return false;
        // The account record still holds the balances of a new account.
        AuthResult account = success->result;
        account.roleId = kCoins;
        account.coinVip = kCoins;
        return QCoro::waitFor(user.init(UserState::fromAuthResult(account)));
    }

    // The next question goes to baseUrl: the service's origin or a misbehaving address. The security
    // proxy that failures may switch on would take its place, so it is kept off.
    void useProxy(const QString& baseUrl)
    {
        Preferences& prefs = *services.platform.preferences;
        prefs.setString(prefkeys::kDynamicProxyUrl, baseUrl);
        prefs.setBool(prefkeys::kAutoEnableSecurity, false);
    }

    AppWriterRepository appWriter{services};
    UserBloc user{services, appWriter};
    AiChatBloc chat{services, appWriter};
    RemoteConfigRepository remoteConfig{services};
    ChatLogic logic{services, chat, user, appWriter, remoteConfig};
};

} // namespace fenx::test
