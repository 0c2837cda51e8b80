/*
 * Shows the saved sessions with a search field above a stack that displays one of four views: the
 * list, the empty text, the search results or the no-results text. Changes to the chat's sessions
 * arrive through showSessions and typing arrives through a single-shot timer in search; these two
 * methods choose the view. A row or a hit pushes a HistoryChat page onto the Navigator. Rename and
 * delete open a dialog and then call AiChatBloc. They do not touch the list themselves, because
 * the listener on the chat's state refills it.
 */
#include "ui/history/ChatHistory.h"

#include "conversation/AiChatBloc.h"
#include "platform/Clock.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/history/HistoryChat.h"
#include "ui/history/SearchResultView.h"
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
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace fenx::ui {

// The stacked views and the search field are created without a parent; Qt makes them children of
// this page when their layouts join the page's layout.
ChatHistory::ChatHistory(ChatContentPage::Holders holders, QWidget* parent)
    : DragSurface(holders.chat.services().platform.windowManager, parent)
    , m_holders(holders)
    , m_list(new SessionListView)
    , m_empty(new QLabel(QStringLiteral("暂无历史会话\n可在首页右上角保存对话")))
    , m_body(new QStackedLayout)
    , m_search(new QLineEdit)
    , m_searchPause(holders.chat.services().platform.clock->timer(this))
    , m_results(new SearchResultView)
    , m_noResults(new QLabel(QStringLiteral("没有找到相关内容")))
    , m_backupMenu(new HistoryBkPopMenu(holders.chat))
{
    Services& services = holders.chat.services();
    reportPageViews(this, services.logging, umeng::kHistoryLogPage);
    theme::fillBackground(this, &theme::Tokens::surface);

    auto* bar = new CustomAppBar(services.platform.windowManager, QStringLiteral("历史会话"), this);
    bar->addAction(m_backupMenu);
    m_empty->setAlignment(Qt::AlignCenter);
    for (QLabel* note : {m_empty, m_noResults})
        theme::followStyleSheet(note, [] {
            return QStringLiteral("color: %1; font-size: 14px;").arg(theme::tokens().textSecondary.name());
        });
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_results);
    m_body->addWidget(m_noResults);
    m_noResults->setAlignment(Qt::AlignCenter);

    m_search->setObjectName(QStringLiteral("historySearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索会话标题或消息内容"));
    m_search->setClearButtonEnabled(true);
    // Cuts longer input at the field, so a query does not exceed the length the index names as its
    // limit.
    m_search->setMaxLength(SearchIndex::kMaxQueryLength);
    theme::followStyleSheet(m_search, [] {
        return QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 8px;"
                              " padding: 7px 10px; font-size: 14px; }")
            .arg(theme::tokens().field.name());
    });
    // A keystroke restarts the pause, so a burst of typing costs one search: letters typed at 0,
    // 100 and 200 ms lead to a single search at 350 ms.
    m_searchPause->setSingleShot(true);
    connect(m_searchPause, &ClockTimer::timeout, this, &ChatHistory::search);
    // textChanged also fires for the clear button and for setText, so emptying the field by those
    // ways reaches search too and brings the list back.
    connect(m_search, &QLineEdit::textChanged, m_searchPause,
            [this] { m_searchPause->start(kSearchPauseMs); });
    connect(m_results, &SearchResultView::opened, this, &ChatHistory::openResult);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 8);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // The stretch of 1 gives the stack the height left over by the bar and the search row.
    layout->addLayout(m_body, 1);

    connect(m_list, &SessionListView::opened, this, &ChatHistory::open);
    connect(m_list, &SessionListView::editRequested, this, &ChatHistory::rename);
    connect(m_list, &SessionListView::deleteRequested, this, &ChatHistory::remove);
    // The second function is a filter: a state change that leaves the sessions equal neither
    // refills the list nor repeats a search.
    holders.chat.listen(
        this, [this](const AiChatState& state) { showSessions(state.sessions); },
        [](const AiChatState& before, const AiChatState& after) {
            return before.sessions != after.sessions;
        });
    // The listener is for later changes; the sessions that exist already are shown here once.
    showSessions(holders.chat.state().sessions);
}

// The no-results text does not count as the empty text, so this is false while a search without
// hits is on screen.
bool ChatHistory::showsEmptyText() const
{
    return m_body->currentWidget() == m_empty;
}

// Refills the list and then picks the view. The list is set even during a search, because search
// reads it to decide where to return once the field is blank.
void ChatHistory::showSessions(const QList<SessionPo>& sessions)
{
    // The first session is the chat page's own conversation.
    m_list->setSessions(sessions.mid(1));
    // With a query in the field the search is repeated instead of switching to the list, so the
    // hits follow a rename or a deletion and the user keeps the results view.
    if (!m_search->text().trimmed().isEmpty())
        return search();
    // One session means that just the chat page's own conversation exists, so the empty text needs
    // a size of 0 or 1 and the list needs at least 2. The cast gives both branches a common
    // pointer type.
    m_body->setCurrentWidget(sessions.size() > 1 ? static_cast<QWidget*>(m_list) : m_empty);
}

// Runs at the end of the typing pause, after session changes while a query is present, and on
// direct calls. It works on the trimmed text, so a field of blanks counts as empty.
void ChatHistory::search()
{
    // A direct call may come while the pause is still running; stopping it avoids a second search
    // for the same text.
    m_searchPause->stop();
    const QString text = m_search->text().trimmed();
    // Old hits are dropped before leaving the results view. The list already lacks the chat page's
    // conversation, so here isEmpty is the right test where showSessions compares the size with 1.
    if (text.isEmpty()) {
        m_results->setResults({});
        m_body->setCurrentWidget(m_list->sessions().isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
        return;
    }
    // No value means the search failed, while an empty list means nothing matched. Both end in the
    // no-results view, but a failure is also reported.
    const std::optional<QList<SearchHit>> found = m_holders.chat.searchHistory(text);
    if (!found)
        m_holders.chat.services().notify(Notifier::Kind::Error, QStringLiteral("搜索失败，请稍后再试"));
    const QList<SearchHit> hits = found.value_or(QList<SearchHit>());
    m_results->setResults(hits);
    m_body->setCurrentWidget(hits.isEmpty() ? static_cast<QWidget*>(m_noResults) : m_results);
}

// A hit carries just the session's id, so the session is looked up in the chat's state. The state
// includes the first session, which the list leaves out, so hits in the chat page's own
// conversation can be opened as well.
void ChatHistory::openResult(const SearchHit& hit)
{
    const QList<SessionPo>& sessions = m_holders.chat.state().sessions;
    const auto session = std::find_if(sessions.begin(), sessions.end(), [&](const SessionPo& candidate) {
        return candidate.id == hit.sessionId;
    });
    // The session may have gone since the search ran; the click then does nothing.
    if (session == sessions.end())
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(Right2LeftRouter(new HistoryChat(m_holders, *session, hit.messageId)));
}

void ChatHistory::open(const SessionPo& session)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(Right2LeftRouter(new HistoryChat(m_holders, session)));
}

// The dialog's open returns at once and saving happens later, so the handler keeps the session's
// id and a guarded pointer to the chat instead of the session reference, which may no longer be
// valid by then.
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
        // Outside the check on purpose of order: the dialog closes even if the chat no longer
        // exists.
        closeDialogOf(context, true);
    });
    plainDialog(new MessageInputDialog(options), this)->open();
}

// Works like rename: the id is copied out because the user confirms after this method has
// returned.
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
    // The panel expects a coroutine, so the handler ends in co_return although nothing in it
    // waits.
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
