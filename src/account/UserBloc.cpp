#include "account/UserBloc.h"

#include "chat/OpenAiRepository.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/AuthResult.h"
#include "remote/FunctionSwitch.h"
#include "remote/LoggingUploader.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

namespace {

const QString kDefaultAvatar = QStringLiteral("assets/images/default_avatar.png");
const QString kInvalidKeyText = QStringLiteral(
    "密钥无效, 由于官方政策(与芬铎无关)，密钥的使用需要付费，请检查您的密钥有足够的额度，并且额度没有过期！");

// A missing key gives the default state. The status exist says only that a key was stored, as
// nothing here tries it.
AiKeyState keyState(const std::optional<QString>& key, KeyStatus status = KeyStatus::exist)
{
    return key ? AiKeyState{status, *key} : AiKeyState{};
}

// The stored endpoint; a base URL that no longer passes the rule (an edited store) is left out.
PrivateEndpoint storedEndpoint(const Preferences& preferences)
{
    const BaseUrlReading reading =
        readBaseUrl(preferences.getString(prefkeys::kPrivateOpenAiBaseUrl).value_or(QString()));
    if (!reading.accepted())
        qWarning().noquote()
            << "the stored base URL of the private key is refused; the service's proxies apply";
    return PrivateEndpoint{
        reading.baseUrl, preferences.getString(prefkeys::kPrivateOpenAiModel).value_or(QString()).trimmed()};
}

// A value of another type, such as the text "true", counts as absent, so get<bool> cannot throw on
// a damaged record.
bool flag(const nlohmann::ordered_json& record, const char* key, bool fallback)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

} // namespace

UserBloc::UserBloc(Services& services, AppWriterRepository& repository, QObject* parent)
    : QObject(parent)
    , StateHolder<UserState>(UserState::visitor())
    , m_services(services)
    , m_repository(repository)
{}

QCoro::Task<bool> UserBloc::init(UserState given)
{
    const Lifetime::Watch alive = m_lifetime.watch();
    const SecretRead serverKey = m_services.secrets().read(prefkeys::kServerOpenAiKey);
    const SecretRead privateKey = m_services.secrets().read(prefkeys::kPrivateOpenAiKey);
    if (serverKey.refused || privateKey.refused) {
        qWarning().noquote() << "a stored key cannot be read; the user state is left as it is";
        co_return false;
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    if (const auto text = m_services.preferences().getString(prefkeys::kUserConfig)) {
        record = readPeerJson<nlohmann::ordered_json>(text->toUtf8(), "the stored chat switches");
        if (!record.is_object()) {
            qWarning().noquote() << "the stored chat switches cannot be read; the defaults apply";
            record = nlohmann::ordered_json::object();
        }
    }
    const bool storedUsePrivateKey = flag(record, "usePrivateKey", false);
    const bool storedUseContext = flag(record, "useContext", true);
    // Web search and context exclude each other.
    const bool storedUseNet = flag(record, "useNet", false) && !storedUseContext;
    const bool storedUseGPT4 = flag(record, "useGPT4", false);
    const bool storedUseApp = flag(record, "useApp", false);

    AppContext& context = m_services;
    UserState next = given;
    next.aiKeyState = keyState(privateKey.value);
    next.privateEndpoint = storedEndpoint(m_services.preferences());
    next.useContext = storedUseContext;
    next.useNet = storedUseNet;
    if (given.isVisitor()) {
        next.serverKeyState = {};
        next.useGPT4 = false;
        next.useApp = false;
        next.usePrivateKey = true;
        publishUser(next);
        co_return true;
    }

    next.usePrivateKey = storedUsePrivateKey && privateKey.value.has_value();
    if (next.usePrivateKey) {
        next.serverKeyState = {};
    } else {
        const bool dayPassed = checkKeyTime(m_services, prefkeys::kServerOpenAiKeyUpdateTime, 1);
        if (!serverKey.value || dayPassed) {
            if (dayPassed)
                m_services.preferences().setInt(prefkeys::kServerOpenAiKeyUpdateTime,
                                                context.platform.clock->nowMs());
            const auto fetched = co_await m_repository.requestKey();
            if (!alive)
                co_return false;
            if (fetched.status && fetched.data && !fetched.data->isEmpty()) {
                m_services.secrets().write(prefkeys::kServerOpenAiKey, *fetched.data);
                next.serverKeyState = {KeyStatus::success, *fetched.data};
            } else {
                next.serverKeyState = {};
            }
        } else {
            next.serverKeyState = keyState(serverKey.value);
        }
    }
    const bool gpt4Allowed = sEnableGPT4(m_services, next.performance->enableGPT4);
    if (gpt4Allowed) {
        const auto gpt4 = co_await m_repository.requestKey(true);
        if (!alive)
            co_return false;
        if (gpt4.status && gpt4.data && !gpt4.data->isEmpty())
            useGpt4Key(*gpt4.data);
    }
    const QString userId = context.user.id();
    next.useNet = storedUseNet && funcEnable(m_services, funckeys::kEnableNet, userId);
    next.useGPT4 = storedUseGPT4 && gpt4Allowed && !context.user.gpt4Key().isEmpty();
    next.useApp = storedUseApp && funcEnable(m_services, funckeys::kEnableAutoCode, userId, true, true);
    saveSwitches(next);
    publishUser(next);
    co_return true;
}

QCoro::Task<> UserBloc::setKey(QString key, OpenAiRepository& client, PrivateEndpoint endpoint)
{
    // Questions asked while the new key is tried still go with the key in use.
    UserState checking = state();
    checking.aiKeyState.status = KeyStatus::checking;
    publishUser(checking);
    const Lifetime::Watch alive = m_lifetime.watch();
    const bool works = co_await client.setToken(key, endpoint);
    if (!alive)
        co_return;
    UserState next = state();
    if (!works) {
        m_services.notify(Notifier::Kind::Error, kInvalidKeyText);
        // The key in use stays; without one, a signed-in user goes back to the service's keys.
        next.aiKeyState.status = KeyStatus::error;
        if (!next.aiKeyState.hasKey() && !next.isVisitor() && next.usePrivateKey) {
            next.usePrivateKey = false;
            saveSwitches(next);
        }
        publishUser(next);
        co_return;
    }
    next.aiKeyState = {KeyStatus::success, key};
    next.privateEndpoint = endpoint;
    next.usePrivateKey = true;
    saveSwitches(next);
    saveEndpoint(endpoint);
    publishUser(next);
    m_services.secrets().write(prefkeys::kPrivateOpenAiKey, key);
}

void UserBloc::saveEndpoint(const PrivateEndpoint& endpoint)
{
    Preferences& preferences = m_services.preferences();
    const auto keep = [&preferences](const QString& name, const QString& value) {
        if (value.isEmpty())
            preferences.remove(name);
        else
            preferences.setString(name, value);
    };
    keep(prefkeys::kPrivateOpenAiBaseUrl, endpoint.baseUrl);
    keep(prefkeys::kPrivateOpenAiModel, endpoint.model);
}

void UserBloc::updateKey(const QString& key)
{
    m_services.secrets().write(prefkeys::kServerOpenAiKey, key);
    UserState next = state();
    next.serverKeyState = {KeyStatus::success, key};
    publishUser(next);
}

QCoro::Task<bool> UserBloc::becomeVisitor()
{
    useGpt4Key(QString());
    return init(UserState::visitor());
}

void UserBloc::useGpt4Key(const QString& key)
{
    m_services.user.m_gpt4Key = key;
}

void UserBloc::publishUser(UserState next)
{
    m_services.user.m_usePrivateKey = next.usePrivateKey;
    m_services.user.m_useAutoCode = next.useApp;
    publish(std::move(next));
}

void UserBloc::saveSwitches(const UserState& state)
{
    m_services.preferences().setString(prefkeys::kUserConfig,
                                       QString::fromStdString(state.switchRecord().dump()));
}

void UserBloc::publishSwitches(UserState next)
{
    saveSwitches(next);
    publishUser(std::move(next));
}

void UserBloc::toggleUseKey()
{
    UserState next = state();
    next.usePrivateKey = !next.usePrivateKey;
    publishSwitches(next);
}

void UserBloc::updateHasKey(bool hasKey)
{
    UserState next = state();
    next.usePrivateKey = hasKey;
    publishUser(next);
}

void UserBloc::toggleUseGPT4()
{
    UserState next = state();
    next.useGPT4 = !next.useGPT4;
    if (next.useGPT4)
        next.useContext = false;
    m_services.logging.onEventTwo(umeng::kSwitchModel, umeng::kChatPageOnline, 0,
                                  umeng::flagExtra(QStringLiteral("useGPT4"), next.useGPT4));
    publishSwitches(next);
}

void UserBloc::toggleUseNet()
{
    UserState next = state();
    next.useNet = !next.useNet;
    if (next.useNet)
        next.useContext = false;
    m_services.logging.onEventTwo(umeng::kSwitchNet, umeng::kChatPageOnline, 0,
                                  umeng::flagExtra(QStringLiteral("useNet"), next.useNet));
    publishSwitches(next);
}

void UserBloc::toggleUseContext()
{
    UserState next = state();
    next.useContext = !next.useContext;
    if (next.useContext)
        next.useNet = false;
    m_services.logging.onEventTwo(umeng::kSwitchContext, umeng::kChatPageOnline, 0,
                                  umeng::flagExtra(QStringLiteral("useContext"), next.useContext));
    publishSwitches(next);
}

void UserBloc::toggleUseApp()
{
    UserState next = state();
    next.useApp = !next.useApp;
    publishSwitches(next);
}

void UserBloc::updateUser(const UserChanges& changes)
{
    if (state().isVisitor())
        return;
    if (const auto text = m_services.preferences().getString(prefkeys::kLoginResult)) {
        if (const auto stored = AuthResult::fromJsonText(*text)) {
            AuthResult::Changes recordChanges;
            recordChanges.roleId = changes.coin;
            recordChanges.coinVip = changes.coinVip;
            recordChanges.avatar = changes.avatar;
            recordChanges.username = changes.username;
            m_services.preferences().setString(prefkeys::kLoginResult,
                                               stored->copyWith(recordChanges).toJsonText());
        }
    }
    UserState next = state();
    UserPerformance& performance = *next.performance;
    performance.avatar = changes.avatar.value_or(performance.avatar);
    performance.coin = changes.coin.value_or(performance.coin);
    performance.coinVip = changes.coinVip.value_or(performance.coinVip);
    performance.username = changes.username.value_or(performance.username);
    publishUser(next);
}

QCoro::Task<> UserBloc::updateUserVipCoin(QString userId)
{
    const Lifetime::Watch alive = m_lifetime.watch();
    const Coin coin = co_await m_repository.getCoinOrFull(userId);
    if (!alive)
        co_return;
    UserChanges changes;
    changes.coin = coin.daily;
    changes.coinVip = coin.permanent;
    // If the user became a visitor while the request ran, updateUser drops the result.
    updateUser(changes);
}

QString UserBloc::avatar() const
{
    // A signed-in user whose avatar is empty gets the empty string, not the default picture.
    return state().performance ? state().performance->avatar : kDefaultAvatar;
}

} // namespace fenx
