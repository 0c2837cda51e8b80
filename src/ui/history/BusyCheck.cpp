/*
 * Tells from the last message of the current conversation alone whether an answer is pending, and
 * warns the user if so; an empty conversation counts as idle.
 */
#include "ui/history/BusyCheck.h"

#include "conversation/AiChatBloc.h"
#include "remote/Services.h"

namespace fenx::ui {

bool refuseWhileAnswering(AiChatBloc& chat)
{
    const QList<Message>& current = chat.state().messages.messages();
    if (current.isEmpty() || !current.last().isBusy())
        return false;
    chat.services().notify(Notifier::Kind::Warning,
                           QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！"));
    return true;
}

} // namespace fenx::ui
