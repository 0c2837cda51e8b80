/*
 * Turns a generated answer into files, uploads them and acts on the resulting address: it opens it
 * in the browser, or wraps it in a second page whose address is returned. Both flows keep one
 * order: await the credentials, write the folder, upload it, then branch on the result, where an
 * empty first item means failure and the second holds the text to show. After each wait they check
 * that the controller still exists before touching it. recordShare takes the pair shareOrSaveHtml
 * returns and reports it in a task that nobody awaits.
 */
#include "conversation/AutoCodeFlows.h"

#include "autocode/AutoCodeSteps.h"
#include "autocode/AutoCodeTexts.h"
#include "conversation/AiChatBloc.h"
#include "platform/Notifier.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "texts/SystemMessageTable.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

namespace fenx::AutoCodeSteps {

namespace {

// The credentials after the refresh the flow asked for; the ones the screen held when there are none.
std::optional<AliyunOSSModel> freshest(const AiChatBloc& chat, const std::optional<AliyunOSSModel>& held)
{
    // Reads the state at the moment of the call, so it has to run after fetchAliOSSData() has been
    // awaited.
    const auto& now = chat.state().aliyunOSSModel;
    return now ? now : held;
}

void uploadFailed(AiChatBloc& chat, const QString& text)
{
    chat.services().notify(Notifier::Kind::Error, text);
    const bool force = true;
    // Started but not awaited: the failed run is not retried, and the new credentials can only
    // help a later attempt.
    chat.fetchAliOSSData(force);
}

} // namespace

QCoro::Task<> browserHtmlPreview(AiChatBloc& chat, Message message)
{
    // The program may quit while the flow waits; nothing of the run is touched once it has.
    const QPointer<AiChatBloc> alive(&chat);
    // A copy taken before the wait, because the state may change while the fetch runs.
    const std::optional<AliyunOSSModel> held = chat.state().aliyunOSSModel;
    Services& services = chat.services();
    co_await chat.fetchAliOSSData();
    if (!alive)
        co_return;
    const Tuple2 folder = chatToFiles(services, message.content);
    const std::optional<AliyunOSSModel> credentials = freshest(chat, held);
    const Tuple2 uploaded = co_await uploadDir(services, folder.item1, credentials);
    if (!alive)
        co_return;
    if (uploaded.item1.isEmpty()) {
        uploadFailed(chat, uploaded.item2);
        co_return;
    }
    // The opener is optional; a missing one and a failed opening both end in the log line, without
    // a notification.
    const auto& opener = services.platform.urlOpener;
    if (!opener || !opener->openUrl(uploaded.item1))
        qWarning().noquote() << "AutoCode: cannot open" << uploaded.item1;
}

// Uploads twice: first the answer's folder, then an outer page that points at the folder's entry
// file. The address returned is that of the outer page.
QCoro::Task<std::optional<Tuple2>> shareOrSaveHtml(AiChatBloc& chat, QString answer,
                                                   std::optional<AliyunOSSModel> credentials, QString name,
                                                   bool share)
{
    const QPointer<AiChatBloc> alive(&chat);
    Services& services = chat.services();
    co_await chat.fetchAliOSSData();
    if (!alive)
        co_return std::nullopt;
    // Chosen once, so the folder and the outer page go up with the same credentials.
    const std::optional<AliyunOSSModel> current = freshest(chat, credentials);
    const Tuple2 folder = chatToFiles(services, answer);
    const Tuple2 uploaded = co_await uploadDir(services, folder.item1, current);
    if (!alive)
        co_return std::nullopt;
    if (uploaded.item1.isEmpty()) {
        uploadFailed(chat, uploaded.item2);
        co_return std::nullopt;
    }

    const auto remote = services.remote.current();
    // With base "B/", folder "/tmp/abc" and entry "index.html" this gives "B/abc/index.html". No
    // slash is added after the base, so the base has to end in one.
    const QString entryAddress =
        remote->autoCodeParam.shareBaseUrl + QFileInfo(folder.item1).fileName() + u'/' + folder.item2;
    const QString page =
        buildEnterHtml(*remote, remote->autoCodeParam.shareTitleDefaultImageUrl, entryAddress, name);
    const std::optional<QString> address = co_await saveAndUploadFile(services, answer, page, current);
    if (!alive)
        co_return std::nullopt;
    if (!address) {
        services.notify(Notifier::Kind::Error, autocodetexts::kOperationFailed);
        co_return std::nullopt;
    }

    // Saving and sharing have done the same uploads by now; the flag only decides the clipboard
    // step and the wording.
    if (share) {
        if (const auto& clipboard = services.platform.clipboard)
            clipboard->setText(shareText(services.texts, name, *address));
        services.notify(Notifier::Kind::Success,
                        services.texts.randomOneCopywritingMessage(autocodetexts::kShareLinkOkKey,
                                                                   autocodetexts::kShareLinkOk),
                        5);
    } else {
        services.notify(
            Notifier::Kind::Success,
            services.texts.randomOneCopywritingMessage(autocodetexts::kSaveOkKey, autocodetexts::kSaveOk), 5);
    }
    co_return Tuple2{name, *address};
}

QString shareText(const SystemMessageTable& texts, const QString& name, const QString& address)
{
    return texts.randomOneCopywritingMessageP(autocodetexts::kShareCopyKey, autocodetexts::kShareCopy, name,
                                              address);
}

void recordShare(const Services& services, AppWriterRepository& appWriter, const QList<Message>& session,
                 bool useGPT4, const QString& answer, const Tuple2& shared)
{
    // Searched from the newest message back, so the latest marked question wins; without one the
    // prompt stays empty.
    QString mainPrompt;
    for (auto it = session.crbegin(); it != session.crend(); ++it) {
        if (it->type == kMessageTypeAsk && it->subType == kMSTACUseMainPrompt) {
            mainPrompt = it->content;
            break;
        }
    }
    const QString model =
        useGPT4 ? services.texts.getModelName(QStringLiteral("kGPT4ModelKey"), QStringLiteral("gpt-4-0613"))
                : services.texts.getModelName(QStringLiteral("kGPT35TurboModelKey"),
                                              QStringLiteral("gpt-3.5-turbo-0613"));
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(answer.toUtf8(), QCryptographicHash::Md5).toHex());
    // Recorded on its own; the share has already succeeded for the user.
    [](AppWriterRepository* backend, QString userId, QString title, QString address, QString prompt,
       QString useModel, QString digest) -> QCoro::Task<> {
        // The lambda captures nothing and takes its values as parameters, which live in the
        // coroutine's frame; captures would die with the temporary lambda at the end of the
        // statement. The backend is passed as a pointer and must outlive the request.
        const auto recorded =
            co_await backend->autoCodeShare(userId, title, address, prompt, useModel, digest);
        if (!recorded.status)
            qWarning().noquote() << "AutoCode: the share was not recorded:" << recorded.msg;
    }(&appWriter, services.user.id(), shared.item1, shared.item2, mainPrompt, model, md5);
}

} // namespace fenx::AutoCodeSteps
