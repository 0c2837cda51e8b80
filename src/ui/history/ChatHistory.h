#pragma once

#include "storage/SearchIndex.h"
#include "storage/SessionPo.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/kit/DragSurface.h"

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace fenx {
class ClockTimer;
} // namespace fenx

namespace fenx::ui {

class HistoryBkPopMenu;
class SearchResultView;
class SessionListView;

// "历史会话": the saved sessions, newest first (the chat page's own conversation is not listed), with
// rename and delete on each row and the backup menu in the bar. A row opens the session. The search field
// above finds sessions by title and by any message's text (the chat page's conversation included); a
// result opens its session at the matching message.
class ChatHistory final : public DragSurface {
    Q_OBJECT
public:
    // Typing searches once the field has been left alone this long.
    static constexpr int kSearchPauseMs = 150;

    explicit ChatHistory(ChatContentPage::Holders holders, QWidget* parent = nullptr);

    SessionListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    SearchResultView* results() const { return m_results; }
    // Searches for the field's text now (typing waits for a pause first).
    void search();
    void openResult(const SearchHit& hit);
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
    QLineEdit* m_search;
    ClockTimer* m_searchPause;
    SearchResultView* m_results;
    QLabel* m_noResults;
    HistoryBkPopMenu* m_backupMenu;
};

} // namespace fenx::ui
