// One request for a question, shared by the signed-in and visitor roads, and what follows it: the
// answer shown as it grows, then stored and charged, or the failure handed to the resend policy.
#include "conversation/AnswerPlan.h"

#include "chat/StreamMarkers.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LoggingUploader.h"
#include "remote/ProxySelection.h"

#include "platform/Clock.h"

#include <memory>

namespace fenx {

namespace {

nlohmann::ordered_json contextFor(const AiChatState& state, const UserState& user, const QString& question)
{
    // With useNet set the history is left out even when useContext is on, and the question goes
    // alone.
    if (user.useContext && !user.useNet)
        return state.messages.contextApiData();
    nlohmann::ordered_json only = nlohmann::ordered_json::array();
    only.push_back(roleMessage("user", question));
    return only;
}

QCoro::Task<> resendDelay(std::shared_ptr<Clock> clock, int seconds)
{
    // A negative delay resumes without touching the clock. The seconds are widened before the
    // multiplication, so a large value cannot overflow int.
    if (seconds >= 0)
        co_await clock->after(qint64(seconds) * 1000);
}

} // namespace

// Reports every end as an outcome: failure text in showResult becomes failedAnswer, an exception
// becomes thrown. The plan is held by value in the coroutine frame, which keeps the userState
// reference valid across each wait.
QCoro::Task<AiChatBloc::AnswerOutcome> AiChatBloc::runAnswer(std::shared_ptr<AnswerPlan> plan)
{
    using Kind = AnswerOutcome::Kind;
    // The bloc may be gone after any co_await, so this is checked before a member is used again.
    const Lifetime::Watch alive = m_lifetime.watch();
    const UserState& userState = plan->userState;
    try {
        // A resend adds no entry of its own, so its updates go on in the last one.
        if (!plan->autoResend)
            append(Message::answer(MsgStatus::start));
        // Taken before the delay, so messages that change during the wait do not alter what is
        // sent.
        const nlohmann::ordered_json contextList = contextFor(state(), userState, plan->question);
        if (plan->autoResend) {
            co_await resendDelay(m_services.platform.clock,
                                 m_services.remote.current()->networkParam.resendDelay);
            if (!alive)
                co_return AnswerOutcome{};
        }
        // The entry shows the multiple cut to an int, while settle charges with the unconverted
        // one.
        const int shownMultiple = int(plan->multiple);
        OpenAiRepository::OnUpdate onUpdate = m_lifetime.guard(
            [this, shownMultiple](const OpenAiAnswer& answer) { putAnswerUpdate(answer, shownMultiple); });
        const PrivateEndpoint endpoint = plan->endpoint();
        const QString baseUrl =
            endpoint.baseUrl.isEmpty() ? getProxyUrl(m_services, plan->useGPT4) : endpoint.baseUrl;
        OpenAiAnswer answer;
        // The code-generation road is for signed-in users; a visitor's switch only changes the prompt.
        if (plan->signedIn && userState.useApp)
            answer = co_await autoCodeAnswer(plan->question, plan->key, baseUrl, endpoint.model,
                                             plan->useGPT4, plan->onPreCost, onUpdate);
        else
            answer = co_await m_openAi.chatStream(
                state().openAiConfig, plan->onPreCost, onUpdate, contextList, baseUrl, plan->key,
                !plan->signedIn && userState.useApp, plan->useGPT4, userState.useNet, endpoint.model);
        if (!alive)
            co_return AnswerOutcome{};
        const Kind kind = markers::isFailure(answer.showResult) ? Kind::failedAnswer : Kind::answered;
        co_return AnswerOutcome{kind, std::move(answer), {}};
    } catch (...) {
        if (!alive)
            co_return AnswerOutcome{};
        // The exception is carried out as a value because a handler cannot co_await, and settle
        // has to wait on the error handling.
        co_return AnswerOutcome{Kind::thrown, {}, std::current_exception()};
    }
}

QCoro::Task<> AiChatBloc::settle(std::shared_ptr<AnswerPlan> plan, AnswerOutcome outcome)
{
    using Kind = AnswerOutcome::Kind;
    const UserState& userState = plan->userState;
    if (outcome.kind == Kind::answered) {
        const OpenAiAnswer& answer = outcome.answer;
        try {
            Message stored = Message::answer(MsgStatus::typing, answer.showResult);
            if (plan->signedIn) {
                // Only the part not yet charged is due: with 1200 tokens in total and 200 charged
                // beforehand, 1000 go to cost.
                cost(userState, answer.totalTokens - plan->preCharged, plan->multiple, plan->onCost);
                if (plan->onSuccess)
                    plan->onSuccess(answer.totalTokens, plan->multiple, plan->useGPT4, answer.showResult);
                stored =
                    Message::answer(MsgStatus::typing, answer.showResult, answer.totalTokens,
                                    answer.extraJson, int(plan->multiple), answer.realResult, answer.subType);
            }
            lastMessageSave(stored, false, false);
            AiChatStateChanges changes;
            changes.sessionMessageCost = answer.totalTokens;
            publish(state().copyWith(changes));
            co_return;
        } catch (...) {
            // A failure while charging or storing turns into a thrown outcome and is handled by
            // the last branch below.
            outcome = AnswerOutcome{Kind::thrown, {}, std::current_exception()};
        }
    }
    if (outcome.kind == Kind::failedAnswer) {
        const QString& marker = outcome.answer.showResult;
        m_services.logging.onError(QStringLiteral("_handleStreamRequestError"), marker);
        // Cancelling is the user's own choice, so it alone skips the resend policy.
        if (marker != markers::kCancel) {
            co_await handleStreamRequestError(marker, userState, plan->onResend, plan->question,
                                              plan->useGPT4);
            co_return;
        }
        // What had arrived of a cancelled answer is charged and reported as an answer.
        if (plan->signedIn && !state().messages.isEmpty()) {
            // The partial text and its cost come from the last entry, since the outcome's
            // showResult holds just the marker. It is a copy, so it stays valid if the calls below
            // change the messages.
            const Message last = state().messages.messages().last();
            cost(userState, last.cost - plan->preCharged, plan->multiple, plan->onCost);
            if (plan->onSuccess)
                plan->onSuccess(last.cost, plan->multiple, plan->useGPT4, last.content);
        }
        handleCancel();
        co_return;
    }
    if (outcome.kind == Kind::thrown) {
        try {
            // Rethrown only to reach the message for the log; outcome.error still holds the
            // exception for handleRequestError.
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& error) {
            m_services.logging.onError(QStringLiteral("send"), QString::fromUtf8(error.what()));
        } catch (...) {
            m_services.logging.onError(QStringLiteral("send"), QStringLiteral("unknown error"));
        }
        // A visitor's request counts as one with a private key, whatever the switch says.
        const bool usePrivateKey = !plan->signedIn || userState.usePrivateKey;
        co_await handleRequestError(userState, outcome.error, plan->onResend, plan->question, usePrivateKey,
                                    plan->key, plan->useGPT4);
    }
}

void AiChatBloc::putAnswerUpdate(const OpenAiAnswer& answer, int multiple)
{
    Message message =
        Message::answer(MsgStatus::waiting, answer.showResult, answer.totalTokens, {}, multiple);
    // The entry keeps its identity while it grows (also across a resend), so its row is found again.
    if (const QList<Message>& messages = state().messages.messages(); !messages.isEmpty()) {
        const Message& last = messages.last();
        // Only an entry still at start or waiting passes on its id. A finished answer or a
        // question at the end keeps its own, and the new message gets a separate row.
        if (last.type == kMessageTypeAnswer &&
            (last.status == MsgStatus::start || last.status == MsgStatus::waiting))
            message.generateId = last.generateId;
    }
    // Must come before replaceLast: it sets createAt to that of the stored row, and the entry
    // shown has to carry the same time.
    m_store.storeStreamed(message);
    replaceLast(message);
    AiChatStateChanges changes;
    // The running total replaces the previous one, so successive updates of 10 and 25 tokens leave
    // 25, not 35.
    changes.sessionMessageCost = answer.totalTokens;
    publish(state().copyWith(changes));
}

} // namespace fenx
