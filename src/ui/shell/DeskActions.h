#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace fenx {
class AiChatBloc;
class ChatLogic;
class UserBloc;
struct AiChatState;
} // namespace fenx

namespace fenx::ui {

// The chat page's actions in the desktop top bar: clear, help, share and save; in select mode the
// selection count with "取消选择" and "生成图片".
class DeskActions final : public QWidget {
    Q_OBJECT
public:
    struct Holders {
        AiChatBloc& chat;
        UserBloc& user;
        ChatLogic& logic;
        std::function<void()> openHelp;
        std::function<void()> saveConversation;
    };

    explicit DeskActions(Holders holders, QWidget* parent = nullptr);

    QToolButton* clearButton() const { return m_clear; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* shareButton() const { return m_share; }
    QToolButton* saveButton() const { return m_save; }
    QPushButton* cancelSelectButton() const { return m_cancelSelect; }
    QPushButton* pictureButton() const { return m_picture; }

public slots:
    // Renders the selected messages as a picture and opens its preview; nothing without a selection.
    void generatePicture();

private:
    void showState(const AiChatState& state);

    Holders m_holders;
    QStackedLayout* m_modes;
    QToolButton* m_clear;
    QToolButton* m_help;
    QToolButton* m_share;
    QToolButton* m_save;
    QPushButton* m_cancelSelect;
    QPushButton* m_picture;
};

} // namespace fenx::ui
