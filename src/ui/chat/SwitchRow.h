#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace fenx {
class AiChatBloc;
class UserBloc;
struct UserState;
} // namespace fenx

namespace fenx {
class Services;
}

namespace fenx::ui {

// Whether the service offers GPT-4 to this user.
bool gpt4Available(const Services& services, const UserState& user);

// The switches floating over the bottom of the conversation: context, GPT-4, web search and "dudo",
// each shown only where it applies, with their toasts and exclusions.
class SwitchRow final : public QWidget {
    Q_OBJECT
public:
    // How a switch looks: filled in the primary colour when on, outlined on white when off, so the
    // state shows without reading the mark; the labels keep a contrast of 4.5:1 on their fill.
    struct ChipColors {
        QColor fill;
        QColor text;
        QColor border;
    };
    static ChipColors chipColors(bool on);

    SwitchRow(AiChatBloc& chat, UserBloc& user, bool phone, QWidget* parent = nullptr);

    // The labels of the buttons shown now, in order (what a user reads).
    QStringList labels() const;
    QPushButton* button(const QString& labelPrefix) const;

signals:
    // The "dudo" switch was pressed while the session has messages: the page asks first.
    void appSwitchNeedsDialog();

private:
    void refresh();
    QPushButton* addButton();
    void showSwitch(QPushButton* button, const QString& name, bool on, bool visible);
    void pressContext();
    void pressGpt4();
    void pressNet();
    void pressApp();

    AiChatBloc& m_chat;
    UserBloc& m_user;
    bool m_phone;
    QHBoxLayout* m_layout;
    QPushButton* m_context;
    QPushButton* m_gpt4;
    QPushButton* m_net;
    QPushButton* m_app;
};

} // namespace fenx::ui
