#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace fenx {
class AiChatBloc;
class UserBloc;
struct UserState;
} // namespace fenx

namespace fenx::ui {

class ConfigInput;

// The private OpenAI key entry: the key field with its show/hide toggle and the failed-check note, the
// optional base URL and model of the user's own OpenAI-compatible server, and the button that has the
// user state holder try the three together. Its heading "密钥设置" is shown on desktop and in the popup,
// not on the phone page whose bar carries the title.
class KeySettingPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kPageName = QStringLiteral("set_key");

    KeySettingPanel(UserBloc& user, AiChatBloc& chat, bool showTitle, QWidget* parent = nullptr);

    ConfigInput* keyInput() const { return m_input; }
    ConfigInput* baseUrlInput() const { return m_baseUrl; }
    ConfigInput* modelInput() const { return m_model; }
    // Why the base URL was refused; hidden while there is nothing to say.
    QLabel* baseUrlError() const { return m_baseUrlError; }
    QToolButton* eyeButton() const { return m_eye; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* confirmButton() const { return m_confirm; }
    bool showKey() const { return m_showKey; }

public slots:
    void toggleShowKey();
    // Warns about an empty key and refuses a base URL that may not carry it, else has the user state
    // holder try the key with the endpoint.
    void confirm();

signals:
    // On phones the route holding the panel leaves once a key works.
    void closeRequested();

private:
    void showKeyState(const UserState& state);
    void keyAccepted();

    UserBloc& m_user;
    AiChatBloc& m_chat;
    bool m_showKey = false;
    ConfigInput* m_input;
    ConfigInput* m_baseUrl;
    QLabel* m_baseUrlError;
    ConfigInput* m_model;
    QToolButton* m_eye;
    QLabel* m_error;
    QPushButton* m_confirm;
};

} // namespace fenx::ui
