#pragma once

#include "ui/signin/SignInHolders.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace fenx::ui {

class AuthButton;
class PasswordInput;
class ServerChecker;

// The password sign-in: phone and password, "登 录", the links to the registration and the password
// reset, and the agreement line. The page asks for the other pages through its signals.
class PwgLoginPage final : public QWidget {
    Q_OBJECT
public:
    explicit PwgLoginPage(SignInHolders holders, QWidget* parent = nullptr);

    QLineEdit* phone() const { return m_phone; }
    PasswordInput* password() const { return m_password; }
    ServerChecker* agreement() const { return m_agreement; }
    AuthButton* loginButton() const { return m_login; }

    // "登 录": the checks in their order, then the sign-in.
    void signIn();

signals:
    void backRequested();
    void registerRequested();
    void resetRequested();
    void agreementRequested();

private:
    SignInHolders m_holders;
    QLineEdit* m_phone;
    PasswordInput* m_password;
    ServerChecker* m_agreement;
    AuthButton* m_login;
};

} // namespace fenx::ui
