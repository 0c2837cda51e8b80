/*
 * Guards the clearing of a conversation, both by the state of the button and by a dialog. The
 * button enables itself from the chat state, once at construction and again whenever its listener
 * is called. A click goes to the static showDeleteDialog, which needs no ClearButton, so other
 * widgets can offer the same question.
 */
#include "ui/shell/ClearButton.h"

#include "conversation/AiChatBloc.h"
#include "platform/Notifier.h"
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"
#include "remote/Services.h"
#include "texts/SystemMessageTable.h"
#include "ui/chat/MessageMenu.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QPointer>
#include <algorithm>

namespace fenx::ui {

ClearButton::ClearButton(AiChatBloc& chat, std::function<void()> save, QWidget* parent)
    : QToolButton(parent)
{
    theme::follow(this, [this] { setIcon(ui::icon(vekaIcon(VekaIcon::clear), theme::tokens().textSoft)); });
    setIconSize(QSize(20, 20));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The chat is captured by reference and must outlive the button, while save is copied.
    connect(this, &QToolButton::clicked, this, [this, &chat, save] { showDeleteDialog(this, chat, save); });
    chat.listen(this, [this](const AiChatState& state) { setEnabled(canClear(state)); });
    setEnabled(canClear(chat.state()));
}

bool ClearButton::canClear(const AiChatState& state)
{
    // An empty list gives false, and so does one with system texts only. A single message of
    // another type is enough for true.
    const QList<Message>& messages = state.messages.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [](const Message& message) { return message.type != kMessageTypeSystem; });
}

void ClearButton::showDeleteDialog(QWidget* context, AiChatBloc& chat, std::function<void()> save)
{
    const QList<Message>& messages = chat.state().messages.messages();
    // Only the last message is tested for being busy, and the empty check must come first because
    // last() needs an element.
    if (!messages.isEmpty() && messages.last().isBusy()) {
        chat.services().notify(Notifier::Kind::Warning,
                               QStringLiteral("当前有未完成的对话，请先停止发送或等待！"));
        return;
    }
    // open() below returns at once, so the answer arrives after this function has ended. The
    // guarded pointer turns null if the chat controller is destroyed meanwhile; confirming then
    // just closes the dialog.
    QPointer<AiChatBloc> bloc(&chat);
    MessagePanel::Options options;
    options.phone = isPhone(chat.services().platform.os);
    options.title = QStringLiteral("清空提示");
    options.message = chat.services().texts.randomOneCopywritingMessage(
        QStringLiteral("kClearHintCKey"), QStringLiteral("即将清除当前对话记录，是否保存对话到本地？"));
    options.confirmText = QStringLiteral("清空");
    options.onConfirm = [bloc](QWidget* panel) -> QCoro::Task<> {
        if (bloc) {
            bloc->clear();
            bloc->services().logging.onEvent(umeng::kClean, umeng::chatPageName(bloc->services()));
        }
        closeDialogOf(panel, true);
        co_return;
    };
    options.otherText = QStringLiteral("保存");
    // Saving does not clear the conversation. The question is closed first because save opens a
    // dialog of its own.
    options.otherTask = [save](QWidget* panel) -> QCoro::Task<> {
        closeDialogOf(panel, true);
        if (save)
            save();
        co_return;
    };
    plainDialog(new MessagePanel(options), context)->open();
}

} // namespace fenx::ui
