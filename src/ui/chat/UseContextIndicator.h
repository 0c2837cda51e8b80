#pragma once

#include <QLabel>

namespace fenx {
class AiChatBloc;
class UserBloc;
struct AiChatState;
struct UserState;
} // namespace fenx

namespace fenx {
class Services;
}

namespace fenx::ui {

// What the next question is sent with: "dudo" or the context and how many entries of it, and the model.
class UseContextIndicator final : public QLabel {
    Q_OBJECT
public:
    UseContextIndicator(AiChatBloc& chat, UserBloc& user, QWidget* parent = nullptr);

    // The text and colour for a conversation and the user's switches.
    static QString textFor(const Services& services, const AiChatState& chat, const UserState& user);
    static QColor colorFor(const UserState& user);

private:
    void refresh();

    AiChatBloc& m_chat;
    UserBloc& m_user;
};

} // namespace fenx::ui
