/*
 * The menu of a saved session, built anew on each click, with its three actions working on the
 * session and messages copied in at construction. Each action first asks refuseWhileAnswering and
 * stops when that refuses. Exporting runs straight through a file picker, while reusing the
 * session opens a confirmation panel and does its work later, in the panel's onConfirm. Since the
 * page may be gone by then, both keep what they need in local values and not in this object.
 */
#include "ui/history/HistoryPopMenu.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "conversation/MarkdownExport.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/history/BusyCheck.h"
#include "ui/kit/AfterHandler.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QMenu>

namespace fenx::ui {

HistoryPopMenu::HistoryPopMenu(ChatContentPage::Holders holders, SessionPo session, QList<Message> messages,
                               QWidget* parent)
    : QToolButton(parent)
    , m_holders(holders)
    , m_session(std::move(session))
    , m_messages(std::move(messages))
{
    setObjectName(QStringLiteral("historyMenu"));
    theme::follow(this, [this] { setIcon(ui::icon(QStringLiteral("more_vert"), theme::tokens().text)); });
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("更多"));
    connect(this, &QToolButton::clicked, this, [this] {
        auto* menu = new QMenu;
        const QColor ink(0x22, 0x24, 0x29);
        addMenuEntry(menu, ui::icon(QStringLiteral("outbox"), ink), QStringLiteral("使用对话"), this,
                     [this] { useConversation(); });
        addMenuEntry(menu, ui::icon(QStringLiteral("share"), ink), QStringLiteral("导出分享"), this,
                     [this] { share(); });
        if (isDesktop(m_holders.chat.services().platform.os))
            addMenuEntry(menu, ui::icon(QStringLiteral("save"), ink), QStringLiteral("导出 Markdown"), this,
                         [this] { exportMarkdown(); });
        // The menu's corner is put 160 left of the button's right edge and just below it: for a
        // button 30 wide, x is -130 in its own coordinates.
        ContextMenuController::instance().show(this, menu, mapToGlobal(QPoint(width() - 160, height())));
    });
}

void HistoryPopMenu::share()
{
    if (!refuseWhileAnswering(m_holders.chat))
        m_holders.logic.shareSaveMessage(m_messages);
}

void HistoryPopMenu::exportMarkdown()
{
    if (refuseWhileAnswering(m_holders.chat))
        return;
    Services& services = m_holders.chat.services();
    if (!services.platform.filePicker)
        return;
    // The document is made first: the page may be gone once the picker's dialog returns.
    const QString markdown = MarkdownExport::sessionMarkdown(m_session, m_messages);
    // Nothing after this call may touch a member. The path, the text and the services reference
    // are all locals, and a picker left without a path ends the export silently.
    const auto path = services.platform.filePicker->pickSaveFile(
        QStringLiteral("导出 Markdown"), MarkdownExport::suggestedFileName(m_session.title),
        {QStringLiteral("md")});
    if (!path)
        return;
    if (MarkdownExport::writeMarkdownFile(*path, markdown))
        services.notify(Notifier::Kind::Success, QStringLiteral("导出成功!"));
    else
        services.notify(Notifier::Kind::Error, QStringLiteral("导出失败，请检查文件夹的写入权限"));
}

// Compares the mode the session needs with the mode before the change. Off before and needed gives
// the "dudo" text, on before and not needed gives the normal mode text, and two equal values give
// the plain one.
QString HistoryPopMenu::useOutcome(bool autoCodeConversation, bool switchWasOn)
{
    if (switchWasOn && !autoCodeConversation)
        return QStringLiteral("使用成功，已切换到普通模式!");
    if (!switchWasOn && autoCodeConversation)
        return QStringLiteral("使用成功，已切换到 \"dudo\" 模式!");
    return QStringLiteral("使用成功!");
}

// Asks first, since confirming replaces what the chat page shows.
void HistoryPopMenu::useConversation()
{
    if (refuseWhileAnswering(m_holders.chat))
        return;
    Services& services = m_holders.chat.services();
    MessagePanel::Options options;
    options.phone = isPhone(services.platform.os);
    options.title = QStringLiteral("使用对话");
    options.message = QStringLiteral("点击确定，会将首页对话界面内容替换为当前历史记录，是否继续？");
    options.confirmText = QStringLiteral("确定");
    // The panel is opened without waiting, so the handler runs after this method has returned. It
    // therefore captures guarded pointers, which turn null when their object is destroyed, and its
    // own copy of the messages, but not this.
    const QPointer<AiChatBloc> chat(&m_holders.chat);
    const QPointer<UserBloc> user(&m_holders.user);
    const QList<Message> messages = m_messages;
    options.onConfirm = [chat, user, messages](QWidget* panel) -> QCoro::Task<> {
        if (chat && user) {
            chat->useSession(messages);
            // One message with a subType other than 0 is enough to make the whole session a "dudo"
            // one.
            const bool autoCode = std::any_of(messages.begin(), messages.end(),
                                              [](const Message& message) { return message.subType != 0; });
            // Read before the toggle, because useOutcome needs the old value. toggleUseApp flips
            // the switch, so it is called just when the two differ; calling it regardless would
            // leave the wrong mode.
            const bool switchWasOn = user->state().useApp;
            if (switchWasOn != autoCode)
                user->toggleUseApp();
            chat->services().notify(Notifier::Kind::Success, useOutcome(autoCode, switchWasOn));
            chat->services().logging.onEvent(umeng::kUseSavedChatlog, umeng::kReadHistoryLogPage);
        }
        // Outside the check, so the panel closes even when the chat or the user object is gone.
        closeDialogOf(panel, true);
        co_return;
    };
    plainDialog(new MessagePanel(options), this)->open();
}

} // namespace fenx::ui
