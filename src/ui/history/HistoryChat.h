#pragma once

#include "storage/SessionPo.h"
#include "ui/chat/ChatContentPage.h"

#include <QWidget>
#include <optional>

class QPushButton;

namespace fenx::ui {

class HistoryChatContentPage;
class HistoryPopMenu;
class PictureGenButton;

// One saved session read back: its messages (plain greetings left out), the menu that reuses or
// exports it, and a select mode whose chosen messages become a picture in conversation order.
class HistoryChat final : public QWidget {
    Q_OBJECT
public:
    // focusMessageId, when given, is the message scrolled into view once shown (a search result).
    HistoryChat(ChatContentPage::Holders holders, SessionPo session,
                std::optional<qint64> focusMessageId = {}, QWidget* parent = nullptr);

    // The session's messages as shown.
    const QList<Message>& messages() const { return m_messages; }
    const QList<int>& selects() const { return m_selects; }
    bool selectMode() const { return m_selectMode; }
    // The selected messages in conversation order.
    QList<Message> selectedMessages() const;
    HistoryChatContentPage* content() const { return m_content; }
    HistoryPopMenu* menu() const { return m_menu; }
    QPushButton* cancelButton() const { return m_cancel; }
    PictureGenButton* pictureButton() const { return m_picture; }

    // Toggles message in the selection, entering select mode.
    void onSelect(const Message& message);
    void cancelSelect();

    // The session's messages as the screen shows them: ordered by creation, plain system texts dropped.
    static QList<Message> loadMessages(AiChatBloc& chat, qint64 sessionId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showSelection();
    void placePictureButton();

    ChatContentPage::Holders m_holders;
    SessionPo m_session;
    std::optional<qint64> m_focus;
    QList<Message> m_messages;
    QList<int> m_selects;
    bool m_selectMode = false;
    HistoryChatContentPage* m_content;
    HistoryPopMenu* m_menu;
    QPushButton* m_cancel;
    PictureGenButton* m_picture = nullptr;
};

} // namespace fenx::ui
