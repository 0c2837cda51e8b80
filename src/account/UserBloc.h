#pragma once

#include "account/UserState.h"
#include "util/Lifetime.h"
#include "util/StateHolder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

namespace fenx {

class Services;

class AppWriterRepository;
class OpenAiRepository;

// Publishes what the application knows about the current user (visitor or signed in, keys, chat
// switches, balances), keeps the switches in the preference store and the keys in the secret store,
// fetches the service keys. The one writer of the signed-in user's GPT-4 key and of the private-key and
// AutoCode flags the rest of the run reads (`Services::user`).
class UserBloc final : public QObject, public StateHolder<UserState> {
    Q_OBJECT
public:
    UserBloc(Services& services, AppWriterRepository& repository, QObject* parent = nullptr);

    Services& services() const { return m_services; }

    // Builds the state from given and the stores and publishes it. False, with nothing published, when
    // the secret store refuses a stored key.
    QCoro::Task<bool> init(UserState given);
    // Tries a private key at endpoint (the service's proxies when its base URL is empty) with the OpenAI
    // client and keeps both when it works. A refused key leaves the key and endpoint in use in place
    // (status error); a signed-in user without a key leaves the private mode. endpoint's base URL has
    // passed readBaseUrl.
    QCoro::Task<> setKey(QString key, OpenAiRepository& client, PrivateEndpoint endpoint = {});
    // Installs a new service key.
    void updateKey(const QString& key);
    // Makes key the GPT-4 key questions go with; empty when there is none.
    void useGpt4Key(const QString& key);
    // After a sign-out: no GPT-4 key, and the state of a visitor (as init).
    QCoro::Task<bool> becomeVisitor();
    void toggleUseKey();
    // Sets usePrivateKey without saving.
    void updateHasKey(bool hasKey);
    void toggleUseGPT4();
    void toggleUseNet();
    void toggleUseContext();
    void toggleUseApp();

    struct UserChanges {
        std::optional<QString> avatar;
        std::optional<qint64> coin;
        std::optional<qint64> coinVip;
        std::optional<QString> username;
    };
    // Changes the signed-in user's record; nothing for a visitor.
    void updateUser(const UserChanges& changes);
    // Re-reads the balances from the backend.
    QCoro::Task<> updateUserVipCoin(QString userId);
    // The signed-in user's avatar, else the default one.
    QString avatar() const;

private:
    // Publishes next and makes the run's private-key and AutoCode flags follow it, so they never
    // disagree with the state the screens show.
    void publishUser(UserState next);
    void saveSwitches(const UserState& state);
    void publishSwitches(UserState next);
    void saveEndpoint(const PrivateEndpoint& endpoint);

    Services& m_services;
    AppWriterRepository& m_repository;
    Lifetime m_lifetime;
};

} // namespace fenx
