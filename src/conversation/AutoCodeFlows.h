#pragma once

#include "chat/Tuple2.h"
#include "remote/AliyunOSSModel.h"
#include "storage/Message.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

namespace fenx {

class AiChatBloc;
class AppWriterRepository;
class Services;
class SystemMessageTable;

// What the buttons of a generated result start: the full preview in the system browser, and sharing
// or saving the spell under a name. The name is asked for by the screen before the flow starts.
namespace AutoCodeSteps {

// Uploads the answer's spell folder (once) and opens its entry page in the browser; a failure is shown
// and the credentials are fetched again.
QCoro::Task<> browserHtmlPreview(AiChatBloc& chat, Message message);

// Uploads the spell folder and a share page titled `name`; with `share` the share text goes to the
// clipboard, otherwise the spell counts as saved. Answers (name, share address), or none after showing
// why it failed.
QCoro::Task<std::optional<Tuple2>> shareOrSaveHtml(AiChatBloc& chat, QString answer,
                                                   std::optional<AliyunOSSModel> credentials, QString name,
                                                   bool share);

// The share text put on the clipboard.
QString shareText(const SystemMessageTable& texts, const QString& name, const QString& address);

// Records a finished share or save with the backend, without waiting for it: the user, the title and
// address, the question that started the spell, the model in use and the answer's digest.
void recordShare(const Services& services, AppWriterRepository& appWriter, const QList<Message>& session,
                 bool useGPT4, const QString& answer, const Tuple2& shared);

} // namespace AutoCodeSteps

} // namespace fenx
