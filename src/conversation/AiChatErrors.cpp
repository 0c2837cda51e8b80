// What the user sees when a question does not end in an answer: the partial answer kept, one automatic
// resend (with a fresh key where the key was at fault), or an error text in place of the answer.
#include "conversation/AiChatBloc.h"

#include "chat/HttpRequestError.h"
#include "chat/StreamMarkers.h"
#include "conversation/StreamErrorText.h"
#include "remote/AppWriterRepository.h"
#include "remote/ProxySelection.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "texts/SystemMessageTable.h"

#include <QDebug>

namespace fenx {

namespace {

const QString kResendToast = QStringLiteral("问题有点复杂, zu正在努力思考, 再等会儿吧!");

// Takes every occurrence of the service's domain suffix out of a text the person will see. With no
// suffix configured the text stays as it is.
QString withoutServiceSuffix(const AppContext& context, QString text)
{
    const QString suffix = context.settings.serviceDomainSuffix();
    if (!suffix.isEmpty())
        text.remove(suffix);
    return text;
}

// The resend is built here, outside any coroutine: GCC 12 destroys a braced temporary of a co_await
// expression twice, which released a key the next request still held.
QCoro::Task<> askAgain(const AiChatBloc::OnResend& onResend, QString key, QString question)
{
    return onResend(AiChatBloc::Resend{std::move(key), std::move(question)});
}

// Puts a randomly picked proxy address in the preferences, in place of the one stored before.
void storeRandomProxy(const Services& services)
{
    services.preferences().setString(prefkeys::kDynamicProxyUrl, randomOneProxyUrl(services));
}

// The status code, text and flags of a request that failed with an exception.
struct RequestFailure {
    // 1 stands for a failure without an HTTP status. It equals none of the codes tested later
    // (400, 401, 429, 504), so only the flags and the text decide what follows.
    int code = 1;
    QString text;
    bool retry = false;
    bool keyError = false;
    bool cancelled = false;
};

// Rethrows the stored exception to sort it by type, the HTTP failures first because they alone
// carry a status. The callers read the result and decide about a resend; nothing is stored or
// shown here.
RequestFailure classify(std::exception_ptr error)
{
    RequestFailure failure;
    try {
        std::rethrow_exception(error);
    } catch (const HttpRequestError& http) {
        // A connection closed before the headers arrived is handled like a cancellation, so it
        // leads to neither an error text nor a resend.
        if (http.cancelled() ||
            http.message() == QStringLiteral("Connection closed before full header was received")) {
            failure.cancelled = true;
            return failure;
        }
        if (const auto& response = http.response()) {
            failure.code = response->status;
            failure.text = http.connectionTimeout()
                               ? QStringLiteral("当前请求连接超时，请稍后重试，或在 [我的] 界面设置代理。")
                               : QStringLiteral("服务器请求异常，请联系开发人员，错误编码: ") +
                                     QString::number(response->status) + QStringLiteral(", 错误信息: ") +
                                     response->data;
            // Only a 404 of this error type blames the key here. 401 and 429 are added by
            // handleRequestError, which also words them for a private key.
            failure.keyError =
                response->status == 404 && response->errorType == QStringLiteral("invalid_request_error");
        } else {
            // Without a response the server never gave a verdict on the question, so it may be
            // sent again.
            failure.text = QStringLiteral("请将错误信息反馈给开发者: ") + http.message();
            failure.retry = true;
        }
    } catch (const std::exception& other) {
        const QString text = QString::fromUtf8(other.what());
        failure.text = text.contains(QStringLiteral("Connection timed out"))
                           ? QStringLiteral("请求超时, 请更换网络或者稍后重试。")
                           : QStringLiteral("服务器请求异常，请联系开发人员。错误信息: ") + text;
    } catch (...) {
        failure.text = QStringLiteral("服务器请求异常，请联系开发人员。错误信息: unknown error");
    }
    // Runs last and overrides the text built above: a response with status 400 first gets the
    // general server text, then this advice about a full context.
    if (failure.code == 400)
        failure.text = QStringLiteral(
            "上下文容量已满，请 <右上角, 清空对话记录> 或者 <左上角, 关闭上下文对话> 或者 <降低问题复杂度>");
    return failure;
}

} // namespace

// Handles a failure reported as a marker instead of an exception. A refused key or empty content
// first leads to a resend, when onResend is set. Otherwise, or when no fresh key comes back,
// control reaches the lower half, which puts an error text in place of the answer.
QCoro::Task<> AiChatBloc::handleStreamRequestError(QString marker, UserState userState, OnResend onResend,
                                                   QString question, bool useGPT4)
{
    const Lifetime::Watch alive = m_lifetime.watch();
    if (marker == markers::kInvalidApiKey && !userState.isVisitor() && onResend) {
        const auto fresh = co_await m_appWriter.requestKey(useGPT4);
        // The controller may have been destroyed during the wait, and the code after this point
        // uses its members.
        if (!alive)
            co_return;
        if (fresh.status && fresh.data && !fresh.data->isEmpty()) {
            co_await askAgain(onResend, *fresh.data, question);
            co_return;
        }
    } else if (marker == markers::kContentEmpty && onResend) {
        m_services.notify(Notifier::Kind::Success, m_services.texts.randomOneCopywritingMessage(
                                                       QStringLiteral("kStreamResendCKey"), kResendToast));
        // The key was not at fault, so an empty one is passed, which tells the receiver to store
        // none.
        co_await askAgain(onResend, QString(), question);
        co_return;
    }

    StreamErrorScene scene;
    scene.useGPT4 = useGPT4;
    if (marker == markers::kContentEmpty) {
        // Read before storeRandomProxy below changes the stored choice, so that the text can name
        // the proxy in use when the answer failed.
        scene.proxyName = getProxyUrl(m_services, false);
        scene.proxyName.remove(m_services.settings.serviceDomainSuffix()).remove(QStringLiteral("https://"));
        scene.securityMode = usedSecurityMode(m_services);
        // Out of reach in the security mode: the advice is to leave it, and its automatic start ends.
        if (scene.securityMode) {
            Preferences& prefs = store();
            prefs.setBool(prefkeys::kAutoEnableSecurity, false);
            prefs.setInt(prefkeys::kAutoEnableSecurityTime, m_services.nowMs());
        } else {
            touchSecurityMode(m_services);
        }
    }
    const QString text = streamErrorText(m_services.texts, marker, scene);
    // A full context or a refused pre-charge is not the proxy's fault.
    if (marker != markers::kContextFull && marker != markers::kPreCostError)
        storeRandomProxy(m_services);
    // false puts the error in place of the answer placeholder instead of adding it beneath.
    lastMessageSave(Message::system(text, MsgStatus::error), false);
}

// Handles a failure that arrived as an exception. A cancellation keeps the partial answer. A 504
// or a request without a response is sent again with the current key. A 401, a 429 or the special
// 404 has the key reported and replaced first. A visitor, or a call without onResend, goes
// straight to the error text.
QCoro::Task<> AiChatBloc::handleRequestError(UserState userState, std::exception_ptr error, OnResend onResend,
                                             QString question, bool usePrivateKey, QString key, bool useGPT4)
{
    storeRandomProxy(m_services);
    RequestFailure failure = classify(error);
    qWarning().noquote() << "send failed:" << failure.code << failure.text;
    if (failure.cancelled) {
        handleCancel();
        co_return;
    }
    if (failure.code == 401 || failure.code == 429) {
        failure.keyError = true;
        if (usePrivateKey)
            failure.text = QStringLiteral("Key出错请检查账号状态和账号余额！！");
    }
    if (failure.code == 504)
        failure.retry = true;
    if (!userState.isVisitor() && onResend && (failure.retry || failure.keyError)) {
        // Retry is tested before the key error, since it needs no new key and ends the handling
        // here.
        if (failure.retry) {
            m_services.notify(Notifier::Kind::Success, kResendToast);
            // The key that belongs to the person's mode is passed along with the question: the
            // private one in private mode, otherwise the server's.
            const QString current =
                userState.usePrivateKey ? userState.aiKeyState.value : userState.serverKeyState.value;
            co_await askAgain(onResend, current, question);
            co_return;
        }
        const Lifetime::Watch alive = m_lifetime.watch();
        // The refused key is reported, with its status, before another is requested, and each step
        // is awaited so that they happen in this order.
        co_await m_appWriter.invalidAIAccount(key, failure.code);
        const auto fresh = co_await m_appWriter.requestKey(useGPT4);
        if (!alive)
            co_return;
        if (fresh.status && fresh.data && !fresh.data->isEmpty()) {
            co_await askAgain(onResend, *fresh.data, question);
            co_return;
        }
        // Reached when no usable fresh key came back. It replaces the text chosen above.
        failure.text = QStringLiteral("网络不稳定，请重试!");
    }
    // Tested by code and not by keyError, which is also set for a 404. The GPT-4 prefix belongs to
    // 401 and 429 only.
    const bool keyRefused = failure.code == 401 || failure.code == 429;
    lastMessageSave(Message::system((useGPT4 && keyRefused ? QStringLiteral("GPT4暂不可用! ") : QString()) +
                                        withoutServiceSuffix(m_services, failure.text),
                                    MsgStatus::error),
                    false);
}

// Stores the last entry again with the status typing, in its own place. typeDone() turns it into
// success once the view has written it out. An empty list has nothing to keep.
void AiChatBloc::handleCancel()
{
    if (state().messages.isEmpty())
        return;
    lastMessageSave(state().messages.messages().last().copyWith({.status = MsgStatus::typing}), false);
}

} // namespace fenx
