#pragma once

#include "chat/QAData.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/user/UserHolders.h"

#include <QWidget>

class QStackedWidget;

namespace fenx::ui {

class AiChatPage;
class DeskActions;
class EndDrawer;
class LeftNavigationBar;
class Navigator;
class TopBar;

// The desktop home: the left navigation bar beside the top bar and the current page (chat, settings, the
// user's pages), with the help panel as a drawer at the right edge. Escape pressed on the bars leaves the
// user's page on top, as it does inside the pages.
class DeskNavigation final : public QWidget {
    Q_OBJECT
public:
    DeskNavigation(ChatContentPage::Holders holders, UserHolders userHolders, QWidget* parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int index);
    AiChatPage* chatPage() const { return m_chatPage; }
    // The user page and the pages it opens, stacked in the right pane.
    Navigator* userPages() const { return m_userPages; }
    LeftNavigationBar* navigationBar() const { return m_navigationBar; }
    DeskActions* actions() const { return m_actions; }
    QStackedWidget* pages() const { return m_pages; }
    EndDrawer* drawer() const { return m_drawer; }

    void openHelp();
    // A help entry: a prompt is asked; a question is shown with its answer without asking anything.
    void useHelpEntry(const QAData& entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChatContentPage::Holders m_holders;
    AiChatPage* m_chatPage;
    Navigator* m_userPages;
    QStackedWidget* m_pages;
    LeftNavigationBar* m_navigationBar;
    TopBar* m_topBar;
    DeskActions* m_actions;
    EndDrawer* m_drawer;
    int m_current = 0;
};

} // namespace fenx::ui
