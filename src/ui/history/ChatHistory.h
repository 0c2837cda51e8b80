#pragma once

#include "storage/SessionPo.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/kit/DragSurface.h"

class QLabel;
class QStackedLayout;

namespace fenx::ui {

class HistoryBkPopMenu;
class SessionListView;

// "历史会话": the saved sessions, newest first (the chat page's own conversation is not listed), with
// rename and delete on each row and the backup menu in the bar. A row opens the session.
class ChatHistory final : public DragSurface {
    Q_OBJECT
public:
    explicit ChatHistory(ChatContentPage::Holders holders, QWidget* parent = nullptr);

    SessionListView* list() const { return m_list; }
    HistoryBkPopMenu* backupMenu() const { return m_backupMenu; }
    // Whether the empty text is shown instead of the list.
    bool showsEmptyText() const;

    void open(const SessionPo& session);
    void rename(const SessionPo& session);
    void remove(const SessionPo& session);

private:
    void showSessions(const QList<SessionPo>& sessions);

    ChatContentPage::Holders m_holders;
    SessionListView* m_list;
    QLabel* m_empty;
    QStackedLayout* m_body;
    HistoryBkPopMenu* m_backupMenu;
};

} // namespace fenx::ui
