// Answering a question: the checks before it is sent, the signed-in and visitor roads, the pre-charge
// and the charges.
#include "conversation/AnswerPlan.h"

#include "chat/StreamMarkers.h"
#include "remote/AppWriterRepository.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/Gpt4RequestData.h"
#include "remote/Services.h"
#include "texts/SystemMessageTable.h"

#include <QDebug>

namespace fenx {

namespace {

// The limit check of one GPT-4 balance: the refusal text, or none when the balance suffices.
std::optional<QString> belowLimit(const SystemMessageTable& texts, qint64 balance, int limit, const char* key,
                                  const QString& fallback)
{
    // A balance equal to the limit passes: with a limit of 100, 100 gives no refusal and 99 gives
    // the text, which is handed the number 100.
    if (balance >= limit)
        return std::nullopt;
    return texts.randomOneCopywritingMessageP(QString::fromLatin1(key), fallback, QString::number(limit));
}

// The first limit missed decides the text: free coins, then permanent coins, then their sum. With
// limits of 10, 20 and 50, balances of 15 and 25 pass the first two checks, but their sum of 40 is
// refused by the third.
std::optional<QString> gpt4Refusal(const SystemMessageTable& texts, const UserPerformance& user,
                                   const GPT4DataModel& limits)
{
    if (auto text = belowLimit(texts, user.coin, limits.fenxCoinLimit, "kGPT4Limit1CKey",
                               QStringLiteral("对不起，您的免费铎值，低于限制: xxxxx, 暂时无法使用 GPT4!")))
        return text;
    if (auto text = belowLimit(texts, user.coinVip, limits.fenxCoinVipLimit, "kGPT4Limit2CKey",
                               QStringLiteral("对不起，您的永久铎值，低于限制: xxxxx, 暂时无法使用 GPT4, "
                                              "永久铎值可以在我的页面查看，可以通过邀请朋友获得!")))
        return text;
    return belowLimit(texts, user.coin + user.coinVip, limits.fenxCoinTotalLimit, "kGPT4Limit3CKey",
                      QStringLiteral("对不起，您的 免费铎值 + 永久铎值，低于限制: xxxxx, 暂时无法使用 GPT4, "
                                     "永久铎值可以在我的页面查看，可以通过邀请朋友获得!"));
}

} // namespace

// Runs the checks in a fixed order, then builds the plan that runAnswer and settle share. The
// version and GPT-4 checks come before the question is stored, so their refusals appear without
// it. The later ones find it already in the conversation.
QCoro::Task<> AiChatBloc::send(QString question, OnCost onCost, OnSuccess onSuccess, UserState userState,
                               bool autoResend, OnResend onResend)
{
    const auto remote = m_services.remote.current();
    AppContext& context = m_services;
    if (belowMinAppVersion(m_services)) {
        lastMessageSave(Message::answer(MsgStatus::success, remote->minAppVersionContent));
        co_return;
    }
    // The balances are dereferenced below, so the check needs performance to be present as well as
    // GPT-4 to be chosen and the switch to be on.
    if (userState.performance && userState.useGPT4 &&
        funcEnable(m_services, funckeys::kEnableNewGPT4ApiKeyRequest, context.user.id())) {
        // A record that cannot be read lets the question pass.
        if (const auto limits = readGpt4RequestData(m_services.secrets())) {
            if (const auto refusal = gpt4Refusal(m_services.texts, *userState.performance, *limits)) {
                lastMessageSave(Message::answer(MsgStatus::error, *refusal));
                co_return;
            }
        }
    }
    // On an automatic resend the question is already in the conversation from the first attempt,
    // and storing it again would show it twice.
    if (!autoResend)
        lastMessageSave(Message::ask(question));

    // Shared ownership keeps the plan alive across the suspensions of the coroutines that work on
    // it.
    auto plan = std::make_shared<AnswerPlan>();
    plan->question = question;
    plan->userState = userState;
    plan->autoResend = autoResend;
    plan->onResend = std::move(onResend);
    // Visitors leave before any coin check. Their plan gets no charge callbacks and no pre-charge,
    // and the signed-in mark is not set.
    if (userState.isVisitor()) {
        co_await answerAsVisitor(plan);
        co_return;
    }

    const UserPerformance& user = *userState.performance;
    // Only a total of zero or less stops here, and private mode passes. Whether the balance covers
    // this particular question is decided in onPreCost, when the token count is known.
    if (user.coin + user.coinVip <= 0 && !userState.usePrivateKey) {
        // After the question, which stays in view (and in the database) with the reason beneath it.
        lastMessageSave(Message::answer(
            MsgStatus::success, QStringLiteral("当前铎值不足，请明天再来体验，或者到个人页面获取永久铎值，"
                                               "Android/Windows/Mac 已支持充值 ~")));
        co_return;
    }
    if (!userState.serverKeyState.hasKey() && !userState.aiKeyState.hasKey()) {
        lastMessageSave(
            Message::system(m_services.texts.randomOneErrorMessage(
                                markers::kKeyEmpty, QStringLiteral("服务器不稳定，请报告管理员并重启APP ~")),
                            MsgStatus::error),
            false);
        co_return;
    }
    // Private mode without a private key sends nothing rather than another key or an empty one.
    if (userState.usePrivateKey && !userState.useGPT4 && !userState.aiKeyState.hasKey()) {
        sayNoKey();
        co_return;
    }
    plan->signedIn = true;
    plan->onCost = std::move(onCost);
    plan->onSuccess = std::move(onSuccess);
    plan->useGPT4 = userState.useGPT4;
    // GPT-4 takes precedence over private mode: with both on, the GPT-4 key is used and the
    // private key is not.
    plan->key = plan->useGPT4             ? context.user.gpt4Key()
                : userState.usePrivateKey ? userState.aiKeyState.value
                                          : userState.serverKeyState.value;
    // Coins per token. With a gpt4Fee of 20, a question of 100 tokens needs 2000 coins; without
    // GPT-4 it needs 100.
    plan->multiple = plan->useGPT4 ? remote->gpt4Fee : 1;
    // A weak reference: the plan holds the callback, which must not keep the plan alive.
    plan->onPreCost = [this, alive = m_lifetime.watch(),
                       weak = std::weak_ptr<AnswerPlan>(plan)](int usedTokens, bool isTest) {
        const std::shared_ptr<AnswerPlan> plan = weak.lock();
        if (!alive || !plan)
            return false;
        const double needed = usedTokens * plan->multiple;
        const UserState& user = plan->userState;
        const UserPerformance& balances = *user.performance;
        // Private mode without GPT-4 is let through whatever the balance, which matches cost(),
        // where that case is not charged.
        if (balances.coin + balances.coinVip < needed && (!user.usePrivateKey || plan->useGPT4)) {
            qInfo().noquote() << "send: the balance cannot pay for" << needed;
            return false;
        }
        if (isTest)
            return true;
        // Reaching the person's own limit only shows a notice; the charge below still goes ahead.
        if (needed >= state().openAiConfig.maxFenxCoinHintSize) {
            QString hint = m_services.texts.randomOneCopywritingMessage(
                QStringLiteral("kFenxCoinHintCKey"),
                QStringLiteral("本次询问至少会扣除 xxxxx 铎值，已经达到您设置的限额。如果不需要提示，请到 "
                               "<我的->对话参数配置> 页面进行设置!"));
            hint.replace(QStringLiteral("xxxxx"), QString::number(qRound64(needed)));
            m_services.notify(Notifier::Kind::Success, hint, 6);
        }
        // Kept in tokens, before the multiple is applied. 100 tokens at a multiple of 20 are
        // recorded as 100, while cost() takes 2000 coins.
        plan->preCharged = usedTokens;
        cost(user, usedTokens, plan->multiple, plan->onCost);
        return true;
    };
    // The request is awaited to its end first; its outcome is then stored, charged or handled as a
    // failure by settle.
    co_await settle(plan, co_await runAnswer(plan));
}

QCoro::Task<> AiChatBloc::answerAsVisitor(std::shared_ptr<AnswerPlan> plan)
{
    if (!plan->userState.aiKeyState.hasKey()) {
        sayNoKey();
        co_return;
    }
    plan->key = plan->userState.aiKeyState.value;
    co_await settle(plan, co_await runAnswer(plan));
}

// Private mode without GPT-4 costs nothing, and without a performance record there is no user to
// charge. The amount is rounded to whole coins: 3 tokens at 1.5 make 4.5, charged as 5.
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
        // No balances means there is nothing to report, so the callback is then left uncalled.
        const auto balances = co_await appWriter.cutDownCoin(user, coins);
        if (balances && done)
            done(*balances);
    }(m_appWriter, userId, amount, onCost);
}

} // namespace fenx
