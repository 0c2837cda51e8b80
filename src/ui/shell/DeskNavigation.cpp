/*
 * Assembles the desktop home and keeps its parts on the same page. One index selects the page in
 * the stack, the entry in the left bar and the views in the top bar, and setCurrent is where the
 * three are changed together. The user's pages have a navigator of their own inside the stack, so
 * they can be opened and left while the bars stay in place. Help opens in a drawer above all of
 * this, and a chosen entry is turned into chat messages by useHelpEntry.
 */
#include "ui/shell/DeskNavigation.h"

#include "remote/Services.h"

#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/ThrottledIconButton.h"
#include "ui/chat/UseContextIndicator.h"
#include "ui/help/HelpQuestionPanel.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Routes.h"
#include "ui/settings/DeskSetting.h"
#include "ui/settings/KeySettingModalPopup.h"
#include "ui/shell/DeskActions.h"
#include "ui/shell/EndDrawer.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/shell/TopBar.h"
#include "ui/upgrade/UpgradePrompts.h"
#include "ui/user/UserPage.h"
#include "ui/user/UserStatusWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// These numbers must match both the order in which the constructor adds pages to m_pages and the
// order of the navigation bar's entries, because a tapped index is used for the stack unchanged.
enum Page { kChat = 0, kSettings = 1, kUser = 2 };

// The chat page's leading views: the mode badge and the context indicator.
QWidget* chatLeading(const ChatContentPage::Holders& holders, const UserHolders& userHolders)
{
    auto* views = new QWidget;
    auto* row = new QHBoxLayout(views);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new UserStatusWidget(userHolders, views));
    row->addWidget(new UseContextIndicator(holders.chat, holders.user, views));
    return views;
}

// The user page's action: the balance refresh, for a signed-in user.
QWidget* userTrailing(UserBloc& user)
{
    auto* views = new QWidget;
    auto* row = new QHBoxLayout(views);
    row->setContentsMargins(0, 0, 0, 0);
    auto* refresh = new ThrottledIconButton(user, views);
    row->addWidget(refresh);
    // Registered with the button as its context, not the surrounding widget. The call after it
    // sets the first visibility, since the user may already be signed in when this is built.
    user.listen(refresh, [refresh](const UserState& state) { refresh->setVisible(!state.isVisitor()); });
    refresh->setVisible(!user.state().isVisitor());
    return views;
}

} // namespace

// Members are initialised in the order of their declaration, so m_chatPage exists before m_actions
// is made. The two callbacks capture this and read the members only when clicked, by which time
// construction is complete.
DeskNavigation::DeskNavigation(ChatContentPage::Holders holders, UserHolders userHolders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_chatPage(new AiChatPage(holders, false))
    , m_userPages(new Navigator)
    , m_pages(new QStackedWidget(this))
    , m_navigationBar(new LeftNavigationBar(holders.user,
                                            {{QStringLiteral("对话"), vekaIcon(VekaIcon::chat)},
                                             {QStringLiteral("设置"), QStringLiteral("settings")},
                                             {QStringLiteral("我的"), vekaIcon(VekaIcon::user)}},
                                            this))
    , m_topBar(new TopBar(holders.chat.services().platform.windowManager, this))
    , m_actions(new DeskActions(DeskActions::Holders{holders.chat, holders.user, holders.logic,
                                                     [this] { openHelp(); },
                                                     [this] { m_chatPage->saveSessionMessage(); }}))
    , m_drawer(new EndDrawer(this))
{
    // Chat, settings, user: this order gives the indices 0, 1 and 2 of the Page enum. Adding a
    // page to the stack also gives it a parent.
    m_pages->addWidget(m_chatPage);
    m_pages->addWidget(new DeskSetting(holders.user, holders.chat, userHolders.display));
    m_userPages->push(NoAnimRouter(new UserPage(userHolders)));
    m_pages->addWidget(m_userPages);
    connect(m_chatPage->content(), &ChatContentPage::keySettingRequested, this,
            [this] { KeySettingModalPopup::show(this, m_holders.user, m_holders.chat); });
    m_topBar->addPageViews(kChat, chatLeading(holders, userHolders), m_actions);
    // The user page has no leading views, only the refresh action. The settings page registers
    // none at all.
    m_topBar->addPageViews(kUser, nullptr, userTrailing(holders.user));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_pages, 1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_navigationBar);
    row->addLayout(column, 1);

    connect(m_navigationBar, &LeftNavigationBar::entryTapped, this, &DeskNavigation::setCurrent);
    // m_current is already 0, but the stack and both bars still have to be told. It runs after the
    // pages and views were added, because setCurrent ignores an index the stack does not have.
    setCurrent(kChat);
    // Once the shell is in place: the update offer, the announcement, the oldest-version warning and
    // the dudo guide, as they are due.
    QTimer::singleShot(0, this, [this] { runHomeChecks(this, m_holders.chat.services()); });
}

// The conditions are tested from left to right, so pop() is only tried for a plain Escape while
// the user's pages are shown. If it returns false, or on the chat or settings page, the key goes
// on to the default handling.
void DeskNavigation::keyPressEvent(QKeyEvent* event)
{
    // The keyboard may sit on a bar beside the pages (a page's field that was disabled passes it on there).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_pages->currentWidget() == m_userPages && m_userPages->pop())
        return;
    QWidget::keyPressEvent(event);
}

void DeskNavigation::setCurrent(int index)
{
    // With three pages, 0 to 2 are accepted; -1 or 3 changes nothing, so the bars cannot move to a
    // page that the stack does not show.
    if (index < 0 || index >= m_pages->count())
        return;
    m_current = index;
    m_pages->setCurrentIndex(index);
    m_navigationBar->setCurrent(index);
    m_topBar->setPage(index);
}

void DeskNavigation::openHelp()
{
    // Each opening makes a new panel without a parent; the drawer takes it over in open() and
    // disposes of it on closing. What to do with the entry and closing the drawer are wired
    // separately, by the callback and by the picked signal.
    auto* panel = new HelpQuestionPanel(m_holders.chat.services().texts,
                                        [this](const QAData& entry) { useHelpEntry(entry); });
    connect(panel, &HelpQuestionPanel::picked, m_drawer, &EndDrawer::close);
    m_drawer->open(panel);
}

void DeskNavigation::useHelpEntry(const QAData& entry)
{
    // For a prompt the text to send is in answer, not in question.
    if (entry.isPrompt) {
        m_holders.logic.sendMessage(entry.answer);
        return;
    }
    // The question is added before its answer so that the two read in order in the conversation.
    m_holders.chat.askSystem(entry.question);
    m_holders.chat.system(entry.answer);
}

} // namespace fenx::ui
