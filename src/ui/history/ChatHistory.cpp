#include "ui/history/ChatHistory.h"

#include "conversation/AiChatBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/history/HistoryChat.h"
#include "ui/history/SessionListView.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace fenx::ui {

ChatHistory::ChatHistory(ChatContentPage::Holders holders, QWidget* parent)
    : DragSurface(holders.chat.services().platform.windowManager, parent)
    , m_holders(holders)
    , m_list(new SessionListView)
    , m_empty(new QLabel(QStringLiteral("暂无历史会话\n可在首页右上角保存对话")))
    , m_body(new QStackedLayout)
    , m_backupMenu(new HistoryBkPopMenu(holders.chat))
{
    Services& services = holders.chat.services();
    reportPageViews(this, services.logging, umeng::kHistoryLogPage);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* bar = new CustomAppBar(services.platform.windowManager, QStringLiteral("历史会话"), this);
    bar->addAction(m_backupMenu);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(theme::kGreyText.name()));
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(m_body, 1);

    connect(m_list, &SessionListView::opened, this, &ChatHistory::open);
    connect(m_list, &SessionListView::editRequested, this, &ChatHistory::rename);
    connect(m_list, &SessionListView::deleteRequested, this, &ChatHistory::remove);
    holders.chat.listen(
        this, [this](const AiChatState& state) { showSessions(state.sessions); },
        [](const AiChatState& before, const AiChatState& after) {
            return before.sessions != after.sessions;
        });
    showSessions(holders.chat.state().sessions);
}

bool ChatHistory::showsEmptyText() const
{
    return m_body->currentWidget() == m_empty;
}

void ChatHistory::showSessions(const QList<SessionPo>& sessions)
{
    // The first session is the chat page's own conversation.
    m_list->setSessions(sessions.mid(1));
    m_body->setCurrentWidget(sessions.size() > 1 ? static_cast<QWidget*>(m_list) : m_empty);
}

void ChatHistory::open(const SessionPo& session)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(Right2LeftRouter(new HistoryChat(m_holders, session)));
}

void ChatHistory::rename(const SessionPo& session)
{
    Services& services = m_holders.chat.services();
    const QPointer<AiChatBloc> chat(&m_holders.chat);
    MessageInputDialog::Options options;
    options.phone = isPhone(services.platform.os);
    options.title = QStringLiteral("修改会话");
    options.message = QStringLiteral("请输入新的会话标题");
    options.initialText = session.title;
    options.hintText = QStringLiteral("输入对话标题");
    const qint64 id = session.id;
    options.onSave = MessageInputDialog::immediate([chat, id](QWidget* context, const QString& text) {
        if (chat) {
            chat->editSessionTitle(id, text);
            chat->services().notify(Notifier::Kind::Success, QStringLiteral("修改成功!"));
            chat->services().logging.onEvent(umeng::kEditChatlog, umeng::kHistoryLogPage);
        }
        closeDialogOf(context, true);
    });
    plainDialog(new MessageInputDialog(options), this)->open();
}

void ChatHistory::remove(const SessionPo& session)
{
    Services& services = m_holders.chat.services();
    const QPointer<AiChatBloc> chat(&m_holders.chat);
    MessagePanel::Options options;
    options.phone = isPhone(services.platform.os);
    options.title = QStringLiteral("删除提示");
    options.message = QStringLiteral("删除会话，同时会清空该会话的对话记录，是否确定删除!");
    options.confirmText = QStringLiteral("确定");
    const qint64 id = session.id;
    options.onConfirm = [chat, id](QWidget* panel) -> QCoro::Task<> {
        if (chat) {
            chat->deleteSession(id);
            chat->services().notify(Notifier::Kind::Success, QStringLiteral("删除成功!"));
            chat->services().logging.onEvent(umeng::kDeleteChatlog, umeng::kHistoryLogPage);
        }
        closeDialogOf(panel, true);
        co_return;
    };
    plainDialog(new MessagePanel(options), this)->open();
}

} // namespace fenx::ui
