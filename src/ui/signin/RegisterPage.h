#pragma once

#include "ui/signin/SignInHolders.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;

namespace fenx::ui {

class AuthButton;
class CountDownButton;
class PasswordInput;
class ServerChecker;

// The registration with a phone number: the SMS code (while the remote record has SMS codes on), the
// password twice, the invitation code (while "EnableInvite" is on) and the agreement line.
class RegisterPage final : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(SignInHolders holders, QWidget* parent = nullptr);

    QLineEdit* phone() const { return m_phone; }
    // Null without SMS codes.
    QLineEdit* code() const { return m_code; }
    CountDownButton* codeButton() const { return m_codeButton; }
    PasswordInput* password() const { return m_password; }
    PasswordInput* repeated() const { return m_repeated; }
    ServerChecker* agreement() const { return m_agreement; }
    AuthButton* registerButton() const { return m_register; }

    // The code button: a code for a valid phone, remembered with the phone it was sent to.
    QCoro::Task<> requestCode();
    // "立即注册": the checks in their order, then the registration.
    void signUp();

signals:
    void backRequested();
    void agreementRequested();

private:
    SignInHolders m_holders;
    bool m_smsEnabled;
    QString m_sentCode;
    QLineEdit* m_phone;
    QLineEdit* m_code = nullptr;
    CountDownButton* m_codeButton = nullptr;
    PasswordInput* m_password;
    PasswordInput* m_repeated;
    QLineEdit* m_invitation = nullptr;
    ServerChecker* m_agreement;
    AuthButton* m_register;
};

} // namespace fenx::ui
