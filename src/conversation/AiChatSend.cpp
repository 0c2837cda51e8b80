// Answering a question: the checks, the key, the context, the streamed request and the charges.
#include "conversation/AiChatBloc.h"

#include "chat/StreamMarkers.h"
#include "platform/AppContext.h"
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Gpt4RequestData.h"
#include "remote/LoggingUploader.h"
#include "remote/ProxySelection.h"
#include "texts/SystemMessageTable.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QTimer>
#include <chrono>

namespace fenx {

namespace {

bool usable(const AiKeyState& key)
{
    return key.status == KeyStatus::success || key.status == KeyStatus::exist;
}

// The limit check of one GPT-4 balance: the refusal text, or none when the balance suffices.
std::optional<QString> belowLimit(qint64 balance, int limit, const char* key, const QString& fallback)
{
    if (balance >= limit)
        return std::nullopt;
    return randomOneCopywritingMessageP(QString::fromLatin1(key), fallback, QString::number(limit));
}

std::optional<QString> gpt4Refusal(const UserPerformance& user, const GPT4DataModel& limits)
{
    if (auto text = belowLimit(user.coin, limits.fenxCoinLimit, "kGPT4Limit1CKey",
                               QStringLiteral("对不起，您的免费铎值，低于限制: xxxxx, 暂时无法使用 GPT4!")))
        return text;
    if (auto text = belowLimit(user.coinVip, limits.fenxCoinVipLimit, "kGPT4Limit2CKey",
                               QStringLiteral("对不起，您的永久铎值，低于限制: xxxxx, 暂时无法使用 GPT4, "
                                              "永久铎值可以在我的页面查看，可以通过邀请朋友获得!")))
        return text;
    return belowLimit(user.coin + user.coinVip, limits.fenxCoinTotalLimit, "kGPT4Limit3CKey",
                      QStringLiteral("对不起，您的 免费铎值 + 永久铎值，低于限制: xxxxx, 暂时无法使用 GPT4, "
                                     "永久铎值可以在我的页面查看，可以通过邀请朋友获得!"));
}

nlohmann::ordered_json contextFor(const AiChatState& state, const UserState& user, const QString& question)
{
    if (user.useContext && !user.useNet)
        return state.messages.contextApiData();
    nlohmann::ordered_json only = nlohmann::ordered_json::array();
    only.push_back(roleMessage("user", question));
    return only;
}

QCoro::Task<> resendDelay()
{
    const int seconds = GlobalRemoteConfig::current()->networkParam.resendDelay;
    if (seconds >= 0)
        co_await QCoro::sleepFor(std::chrono::seconds(seconds));
}

} // namespace

struct AiChatBloc::Request {
    QString question;
    OnCost onCost;
    OnSuccess onSuccess;
    UserState userState;
    bool autoResend = false;
    OnResend onResend;
    double multiple = 1;
    qint64 preCharged = 0;
};

QCoro::Task<> AiChatBloc::send(QString question, OnCost onCost, OnSuccess onSuccess, UserState userState,
                               bool autoResend, OnResend onResend)
{
    const Lifetime::Watch alive = m_lifetime.watch();
    const auto remote = GlobalRemoteConfig::current();
    AppContext& context = AppContext::instance();
    if (belowMinAppVersion()) {
        lastMessageSave(Message::answer(MsgStatus::success, remote->minAppVersionContent));
        co_return;
    }
    if (userState.performance && userState.useGPT4 &&
        funcEnable(funckeys::kEnableNewGPT4ApiKeyRequest, context.currentUserId)) {
        // A record that cannot be read lets the question pass.
        if (const auto limits = readGpt4RequestData(secretStore())) {
            if (const auto refusal = gpt4Refusal(*userState.performance, *limits)) {
                lastMessageSave(Message::answer(MsgStatus::error, *refusal));
                co_return;
            }
        }
    }
    if (!autoResend)
        lastMessageSave(Message::ask(question));

    auto request = std::make_shared<Request>();
    request->question = question;
    request->onCost = std::move(onCost);
    request->onSuccess = std::move(onSuccess);
    request->userState = userState;
    request->autoResend = autoResend;
    request->onResend = std::move(onResend);
    if (userState.isVisitor()) {
        co_await visitorRoad(request);
        co_return;
    }

    const UserPerformance& user = *userState.performance;
    if (user.coin + user.coinVip <= 0 && !userState.usePrivateKey) {
        lastMessageSave(
            Message::answer(MsgStatus::success,
                            QStringLiteral("当前铎值不足，请明天再来体验，或者到个人页面获取永久铎值，"
                                           "Android/Windows/Mac 已支持充值 ~")),
            false);
        co_return;
    }

    const bool useGPT4 = userState.useGPT4;
    QString key = userState.usePrivateKey ? userState.aiKeyState.value : userState.serverKeyState.value;
    std::exception_ptr failure;
    try {
        if (!usable(userState.serverKeyState) && !usable(userState.aiKeyState)) {
            lastMessageSave(Message::system(randomOneErrorMessage(
                                                markers::kKeyEmpty,
                                                QStringLiteral("服务器不稳定，请报告管理员并重启APP ~")),
                                            MsgStatus::error),
                            false);
            co_return;
        }
        if (!autoResend)
            append(Message::answer(MsgStatus::start));
        const nlohmann::ordered_json contextList = contextFor(state(), userState, question);
        if (useGPT4)
            key = context.gpt4Key;
        request->multiple = useGPT4 ? remote->gpt4Fee : 1;
        if (autoResend) {
            co_await resendDelay();
            if (!alive)
                co_return;
        }

        OpenAiRepository::PreCost onPreCost = [this, alive, request, useGPT4](int usedTokens, bool isTest) {
            if (!alive)
                return false;
            const double needed = usedTokens * request->multiple;
            const UserState& state = request->userState;
            const UserPerformance& balances = *state.performance;
            if (balances.coin + balances.coinVip < needed && (!state.usePrivateKey || useGPT4)) {
                qInfo().noquote() << "send: the balance cannot pay for" << needed;
                return false;
            }
            if (isTest)
                return true;
            if (needed >= this->state().openAiConfig.maxFenxCoinHintSize) {
                QString hint = randomOneCopywritingMessage(
                    QStringLiteral("kFenxCoinHintCKey"),
                    QStringLiteral(
                        "本次询问至少会扣除 xxxxx 铎值，已经达到您设置的限额。如果不需要提示，请到 "
                        "<我的->对话参数配置> 页面进行设置!"));
                hint.replace(QStringLiteral("xxxxx"), QString::number(qRound64(needed)));
                notifyUser(Notifier::Kind::Success, hint, 6);
            }
            request->preCharged = usedTokens;
            cost(state, usedTokens, request->multiple, request->onCost);
            return true;
        };
        const int shownMultiple = int(request->multiple);
        OpenAiRepository::OnUpdate onUpdate = m_lifetime.guard(
            [this, shownMultiple](const OpenAiAnswer& answer) { putAnswerUpdate(answer, shownMultiple); });
        const QString baseUrl = getProxyUrl(store(), useGPT4);
        OpenAiAnswer answer;
        if (userState.useApp) {
            answer = co_await autoCodeAnswer(question, key, baseUrl, useGPT4, onPreCost, onUpdate);
        } else {
            const OpenAiConfig config = state().openAiConfig;
            answer = co_await m_openAi.chatStream(config, onPreCost, onUpdate, contextList, baseUrl, key,
                                                  false, useGPT4, userState.useNet);
        }
        if (!alive)
            co_return;

        if (answer.showResult.startsWith(markers::kPrefix)) {
            OnErrorFinal onErrorFinal = [this, request, useGPT4](bool flag) {
                if (!flag || state().messages.isEmpty())
                    return;
                const Message last = state().messages.messages().last();
                cost(request->userState, last.cost - request->preCharged, request->multiple, request->onCost);
                if (request->onSuccess)
                    request->onSuccess(last.cost, request->multiple, useGPT4, last.content);
            };
            co_await handleStreamRequestError(answer.showResult, userState, request->onResend, question,
                                              useGPT4, onErrorFinal);
            co_return;
        }
        cost(userState, answer.totalTokens - request->preCharged, request->multiple, request->onCost);
        if (request->onSuccess)
            request->onSuccess(answer.totalTokens, request->multiple, useGPT4, answer.showResult);
        lastMessageSave(Message::answer(MsgStatus::typing, answer.showResult, answer.totalTokens,
                                        answer.extraJson, shownMultiple, answer.realResult, answer.subType),
                        false, false);
        AiChatStateChanges changes;
        changes.sessionMessageCost = answer.totalTokens;
        publish(state().copyWith(changes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && alive) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            LoggingUploader::onError(QStringLiteral("send"), QString::fromUtf8(error.what()));
        } catch (...) {
            LoggingUploader::onError(QStringLiteral("send"), QStringLiteral("unknown error"));
        }
        co_await handleRequestError(userState, failure, request->onResend, question, userState.usePrivateKey,
                                    useGPT4 ? context.gpt4Key : key, useGPT4);
    }
}

QCoro::Task<> AiChatBloc::visitorRoad(std::shared_ptr<Request> request)
{
    const UserState& userState = request->userState;
    if (!usable(userState.aiKeyState)) {
        sayNoKey();
        co_return;
    }
    const Lifetime::Watch alive = m_lifetime.watch();
    const QString key = userState.aiKeyState.value;
    std::exception_ptr failure;
    try {
        if (!request->autoResend)
            append(Message::answer(MsgStatus::start));
        const nlohmann::ordered_json contextList = contextFor(state(), userState, request->question);
        if (request->autoResend) {
            co_await resendDelay();
            if (!alive)
                co_return;
        }
        OpenAiRepository::OnUpdate onUpdate =
            m_lifetime.guard([this](const OpenAiAnswer& answer) { putAnswerUpdate(answer, 1); });
        const OpenAiAnswer answer = co_await m_openAi.chatStream(
            state().openAiConfig, {}, onUpdate, contextList, getProxyUrl(store(), false), key,
            userState.useApp, false, userState.useNet);
        if (!alive)
            co_return;
        if (answer.showResult.startsWith(QStringLiteral("::"))) {
            co_await handleStreamRequestError(answer.showResult, userState, request->onResend,
                                              request->question, false, {});
            co_return;
        }
        lastMessageSave(Message::answer(MsgStatus::typing, answer.showResult), false, false);
        AiChatStateChanges changes;
        changes.sessionMessageCost = answer.totalTokens;
        publish(state().copyWith(changes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && alive)
        co_await handleRequestError(userState, failure, request->onResend, request->question, true, key,
                                    false);
}

QCoro::Task<OpenAiAnswer> AiChatBloc::autoCodeAnswer(QString question, QString key, QString baseUrl,
                                                     bool useGPT4, OpenAiRepository::PreCost onPreCost,
                                                     OpenAiRepository::OnUpdate onUpdate)
{
    // The conversation before the question and its answer placeholder, the last two entries.
    const QList<Message> all = state().messages.messages();
    const qsizetype earlier = std::max<qsizetype>(all.size() - 2, 0);
    AutoCodeInputData input;
    input.generateId = all.size() >= 2 ? all[earlier].generateId : QString();
    input.messages = all.mid(0, earlier);
    const Lifetime::Watch alive = m_lifetime.watch();
    co_await fetchAliOSSData();
    if (!alive)
        co_return OpenAiAnswer{};

    input.key = key;
    input.useGPT4 = useGPT4;
    input.proxyUrl = baseUrl;
    input.onPreCost = std::move(onPreCost);
    input.onUpdate = std::move(onUpdate);
    input.onAutoSay = [this](const QString& text, int subType) {
        QTimer::singleShot(200, this, [this, text, subType] { system(text, subType); });
    };
    input.onUpdateUserInput = m_lifetime.guard([this](const QString& generateId, const QString& realContent,
                                                      int subType) {
        for (const Message& message : state().messages.messages()) {
            if (message.generateId == generateId) {
                MessageChanges changes;
                changes.realContent = realContent;
                changes.subType = subType;
                lastMessageUpdate(message.copyWith(changes));
                return;
            }
        }
    });
    co_return co_await m_autoCode.chat(question, std::move(input));
}

void AiChatBloc::putAnswerUpdate(const OpenAiAnswer& answer, int multiple)
{
    Message message =
        Message::answer(MsgStatus::waiting, answer.showResult, answer.totalTokens, {}, multiple);
    // The entry keeps its identity while it grows (also across a resend), so its row is found again.
    if (const QList<Message>& messages = state().messages.messages(); !messages.isEmpty()) {
        const Message& last = messages.last();
        if (last.type == kMessageTypeAnswer &&
            (last.status == MsgStatus::start || last.status == MsgStatus::waiting))
            message.generateId = last.generateId;
    }
    storeStreamed(message);
    replaceLast(message);
    AiChatStateChanges changes;
    changes.sessionMessageCost = answer.totalTokens;
    publish(state().copyWith(changes));
}

void AiChatBloc::cost(const UserState& userState, qint64 tokens, double multiple, const OnCost& onCost)
{
    if (userState.usePrivateKey && !userState.useGPT4)
        return;
    if (!userState.performance)
        return;
    const QString userId = userState.performance->userId;
    const qint64 amount = qRound64(tokens * multiple);
    // Charges run on their own; the answer does not wait for them, and they outlive this controller.
    [](AppWriterRepository& appWriter, QString user, qint64 coins, OnCost done) -> QCoro::Task<> {
        const auto balances = co_await appWriter.cutDownCoin(user, coins);
        if (balances && done)
            done(*balances);
    }(m_appWriter, userId, amount, onCost);
}

} // namespace fenx
