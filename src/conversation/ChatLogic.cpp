/*
 * Sends a question through the chat controller and handles what follows from it: coins written to
 * the user state, analytics and request logs, and one resend, with a new key if one is supplied.
 * Each question also starts chatUpdate, a chain of refreshes held back by times stored in the
 * preferences. The page owning this object may close first, so callbacks and code that resumes
 * after a wait depend on m_lifetime. Exporting messages as text is separate from that path and
 * varies with the operating system.
 */
#include "conversation/ChatLogic.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/SavedTextFile.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LoggingUploader.h"
#include "remote/PeriodChecks.h"
#include "remote/ProxySelection.h"
#include "remote/RemoteConfigRepository.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"

#include <QDebug>
#include <QDir>
#include <algorithm>

namespace fenx {

namespace {

// Whether the period of key has passed; when it has, now is stored under it.
bool due(const AppContext& context, const QString& key, int days, int hours)
{
    if (!checkKeyTime(context, key, days, hours))
        return false;
    // Stored before the refresh itself runs, so one that fails is not tried again until the period
    // has passed once more.
    context.preferences().setInt(key, context.nowMs());
    return true;
}

} // namespace

// All five are kept as references and must outlive this object.
ChatLogic::ChatLogic(Services& services, AiChatBloc& chat, UserBloc& user, AppWriterRepository& appWriter,
                     RemoteConfigRepository& remoteConfig)
    : m_services(services)
    , m_chat(chat)
    , m_user(user)
    , m_appWriter(appWriter)
    , m_remoteConfig(remoteConfig)
{}

QCoro::Task<> ChatLogic::sendMessage(QString question)
{
    // Not awaited, so the question does not wait for the refreshes. A key that arrives after the
    // user state is copied below is not in that copy.
    chatUpdate();
    const bool useGPT4 = m_user.state().useGPT4;
    m_services.logging.onEventTwo(
        umeng::kAsk, umeng::chatPageName(m_services), 0,
        umeng::flagExtra(QStringLiteral("useGPT4"), sEnableGPT4(m_services, useGPT4)));

    // The charges and the answer may end after this logic has gone (its page closed).
    AiChatBloc::OnCost onCost = m_lifetime.guard([this](const Coin& coin) {
        UserBloc::UserChanges changes;
        changes.coin = coin.daily;
        changes.coinVip = coin.permanent;
        m_user.updateUser(changes);
    });
    AiChatBloc::OnSuccess onSuccess = m_lifetime.guard([this, question](int totalTokens, double multiple,
                                                                        bool gpt4, const QString& answer) {
        // The ordered type keeps the insertion order: 1200 tokens at 1.5 with GPT-4 give
        // {"cost":1200,"multiple":1.5,"useGPT4":true}.
        nlohmann::ordered_json payload;
        payload["cost"] = totalTokens;
        payload["multiple"] = multiple;
        payload["useGPT4"] = gpt4;
        m_services.logging.onEventTwo(umeng::kAnswer, umeng::chatPageName(m_services), 0,
                                      QString::fromStdString(payload.dump()));
        const QString userId = m_services.user.id();
        // The question and answer texts go into the log only when the switch is on for this user
        // and the chat has real messages; otherwise just the figures and the user id are sent.
        const bool detailed = funcEnable(m_services, funckeys::kEnableNewLogRequest, userId, false, true) &&
                              !m_chat.state().realMessages().isEmpty();
        if (detailed)
            m_appWriter.requestLog(totalTokens, multiple, gpt4, userId, answer, question,
                                   m_chat.requestSessionId());
        else
            m_appWriter.requestLog(totalTokens, multiple, gpt4, userId);
    });
    // Not wrapped by guard like the two callbacks above, so it checks the watch itself before
    // touching a member. It passes the same callbacks on, so a resent answer is charged and logged
    // like a first one.
    AiChatBloc::OnResend onResend = [this, alive = m_lifetime.watch(), onCost,
                                     onSuccess](AiChatBloc::Resend resend) -> QCoro::Task<> {
        if (!alive)
            co_return;
        // An empty key means resending with the keys as they are. Otherwise the mode selected now,
        // not the one when the question was asked, decides which key is replaced.
        if (!resend.key.isEmpty()) {
            if (m_user.state().useGPT4)
                m_user.useGpt4Key(resend.key);
            else
                m_user.updateKey(resend.key);
        }
        // The resent question carries no resend of its own: one automatic resend at most.
        const UserState current = m_user.state();
        // The state was read after the key was stored, so the resend carries the new key.
        co_await m_chat.send(resend.question, onCost, onSuccess, current, true);
    };
    const UserState userState = m_user.state();
    co_await m_chat.send(question, onCost, onSuccess, userState, false, onResend);
}

// The steps run one after another, and an exception skips the rest. It is caught and logged here
// because sendMessage does not await this task and would not see it.
QCoro::Task<> ChatLogic::chatUpdate()
{
    const Lifetime::Watch alive = m_lifetime.watch();
    try {
        const auto remote = m_services.remote.current();
        const NetworkParam& network = remote->networkParam;
        // A configured 0 becomes 1 hour, while 6 stays 6. This floor covers the coin and remote
        // configuration refreshes; the steps below pass their own values unchanged.
        const int period = std::max(1, network.chatUpdateHourDuration);
        const bool signedIn = !m_user.state().isVisitor();
        Preferences& prefs = m_services.preferences();

        // The sign-in test comes first so that a visitor's question does not store the time and
        // use up the period. The key refreshes below rely on the same order.
        if (signedIn && due(m_services, prefkeys::kFullCoinUpdateTimeChat, 0, period))
            m_appWriter.getCoinOrFull(m_services.user.id());
        if (due(m_services, prefkeys::kRemoteConfigUpdateTime, 0, period)) {
            // Kept in a local variable so that the callable exists for the whole awaited call; a
            // reply without data becomes an empty string.
            RemoteConfigRepository::InitRequest fromBackend = [this]() -> QCoro::Task<QString> {
                const auto record = co_await m_appWriter.initRequest();
                co_return record.data.value_or(QString());
            };
            co_await m_remoteConfig.initRemoteConfig(signedIn, fromBackend);
            if (!alive)
                co_return;
        }
        if (due(m_services, prefkeys::kDynamicProxyUrlUpdateTime, 0, network.proxyUrlUpdateHourDuration))
            prefs.setString(prefkeys::kDynamicProxyUrl, randomOneProxyUrl(m_services));
        // The one period given in days, with the hours at 0. When it has passed the flag is
        // cleared; this step never sets it.
        if (due(m_services, prefkeys::kAutoEnableSecurityTime, network.autoSecurityModeLengthDay, 0))
            prefs.setBool(prefkeys::kAutoEnableSecurity, false);
        if (signedIn && due(m_services, prefkeys::k35KeyUpdateTime, 0, network.keyUpdateHourDuration)) {
            const auto key = co_await m_appWriter.requestKey();
            if (!alive)
                co_return;
            // The present key stays unless the request succeeded and brought a non-empty one.
            if (key.status && key.data && !key.data->isEmpty())
                m_user.updateKey(*key.data);
        }
        if (signedIn && due(m_services, prefkeys::k4KeyUpdateTime, 0, network.keyUpdateHourDuration)) {
            const auto key = co_await m_appWriter.requestKey(true);
            if (!alive)
                co_return;
            if (key.status && key.data && !key.data->isEmpty())
                m_user.useGpt4Key(*key.data);
        }
        m_appWriter.requestSystemMessageAndFill(false);
    } catch (const std::exception& error) {
        qWarning().noquote() << "chatUpdate:" << error.what();
    }
}

// Without a user name, a question "Hi" and its answer "Hello" become the lines 你:Hi and zu:Hello.
// Messages of other types are left out, and line breaks inside a message are kept as they are.
QString ChatLogic::shareText(const QList<Message>& messages, const QString& userName)
{
    const QString speaker = userName.isEmpty() ? QStringLiteral("你") : userName;
    QString text;
    for (const Message& message : messages) {
        if (message.type == kMessageTypeAsk)
            text += speaker + QLatin1Char(':') + message.content + QLatin1Char('\n');
        else if (message.type == kMessageTypeAnswer)
            text += QStringLiteral("zu:") + message.content + QLatin1Char('\n');
        else if (message.type == kMessageTypeSystem)
            text += QStringLiteral("系统:") + message.content + QLatin1Char('\n');
    }
    return text;
}

void ChatLogic::shareSaveMessage(const QList<Message>& messages)
{
    m_services.logging.onEvent(umeng::kExportChatlogDirectly, umeng::kChatPageOnline);
    const auto& performance = m_user.state().performance;
    const QString text = shareText(messages, performance ? performance->username : QString());
    const Platform& platform = m_services.platform;
    // The time in milliseconds keeps exports made at different moments from overwriting each
    // other.
    const QString fileName =
        QStringLiteral("fenx_share_") + QString::number(m_services.nowMs()) + QStringLiteral(".txt");
    // Here the text itself is shared and no file is written.
    if (platform.os == OperatingSystem::IOS) {
        if (platform.share)
            platform.share->share(text);
        return;
    }
    if (platform.os == OperatingSystem::Android) {
        const QString path = QDir(platform.paths->applicationSupportDir()).filePath(fileName);
        // The file has to be written first, since only its path is handed to the share call.
        if (saveTextFile(path, text) && platform.share)
            platform.share->share(QString(), {path});
        return;
    }
    if (!platform.filePicker)
        return;
    const auto folder = platform.filePicker->pickFolder(QStringLiteral("选择保存的文件夹"));
    // No folder chosen ends the export without a message; the error below is for a failed write.
    if (!folder)
        return;
    if (saveTextFile(QDir(*folder).filePath(fileName), text))
        m_services.notify(Notifier::Kind::Success, QStringLiteral("保存成功"));
    else
        m_services.notify(Notifier::Kind::Error, QStringLiteral("保存失败，请检查文件夹的写入权限"));
}

} // namespace fenx
