#pragma once

#include "ui/chat/ChatContentPage.h"

#include <QWidget>
#include <functional>

namespace fenx {
class Services;
}

namespace fenx::ui {

class ChatInput;
class SwitchRow;

// The chat page: the conversation with the switch row floating over its bottom edge, and the question
// box below it (hidden in select mode). On desktop the question box takes the keyboard when the page
// comes into view.
class AiChatPage final : public QWidget {
    Q_OBJECT
public:
    AiChatPage(ChatContentPage::Holders holders, bool phone, QWidget* parent = nullptr);

    ChatContentPage* content() const { return m_content; }
    ChatInput* input() const { return m_input; }
    SwitchRow* switches() const { return m_switches; }

    // The save-conversation dialog; confirmed runs after a save.
    void saveSessionMessage(std::function<void()> confirmed = {});
    // The dialog that asks before "dudo" is switched on or off in a session with messages.
    void showAppDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool conversationBusy() const;
    void showState();
    void placeSwitches();

    Services& services() const;

    ChatContentPage::Holders m_holders;
    bool m_phone;
    ChatContentPage* m_content;
    SwitchRow* m_switches;
    QWidget* m_inputRow;
    ChatInput* m_input;
};

} // namespace fenx::ui
