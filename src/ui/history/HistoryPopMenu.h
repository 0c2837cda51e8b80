#pragma once

#include "storage/Message.h"
#include "storage/SessionPo.h"
#include "ui/chat/ChatContentPage.h"

#include <QToolButton>

namespace fenx::ui {

// The saved session's "more" menu: "使用对话" puts the session back on the chat page (switching the
// "dudo" mode to match it), "导出分享" exports it, and on desktop "导出 Markdown" writes it as a document.
// Each is refused while the chat page is answering.
class HistoryPopMenu final : public QToolButton {
    Q_OBJECT
public:
    HistoryPopMenu(ChatContentPage::Holders holders, SessionPo session, QList<Message> messages,
                   QWidget* parent = nullptr);

    // The menu's entries, run as if chosen.
    void useConversation();
    void share();
    // Desktop only: writes the session as a Markdown document where the user chooses.
    void exportMarkdown();

    // The text told after "使用对话" for a session holding a "dudo" answer or not, with the switch as it was.
    static QString useOutcome(bool autoCodeConversation, bool switchWasOn);

private:
    ChatContentPage::Holders m_holders;
    SessionPo m_session;
    QList<Message> m_messages;
};

} // namespace fenx::ui
