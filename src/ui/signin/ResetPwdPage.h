#pragma once

#include "ui/signin/SignInHolders.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace fenx::ui {

class ActivitySpinner;
class CountDownButton;
class PasswordInput;

// "找回密码": the phone, the SMS code with its button, the new password twice and "确定修改".
class ResetPwdPage final : public QWidget {
    Q_OBJECT
public:
    explicit ResetPwdPage(SignInHolders holders, QWidget* parent = nullptr);

    QLineEdit* phone() const { return m_phone; }
    QLineEdit* code() const { return m_code; }
    CountDownButton* codeButton() const { return m_codeButton; }
    PasswordInput* password() const { return m_password; }
    PasswordInput* repeated() const { return m_repeated; }
    bool isBusy() const { return m_busy; }

    QCoro::Task<> requestCode();
    // "确定修改": the checks in their order, then the change; the page asks to close on success.
    QCoro::Task<> change();

signals:
    void backRequested();
    void done();

private:
    void setBusy(bool busy);

    SignInHolders m_holders;
    QString m_sentCode;
    QLineEdit* m_phone;
    QLineEdit* m_code;
    CountDownButton* m_codeButton;
    PasswordInput* m_password;
    PasswordInput* m_repeated;
    QPushButton* m_confirm;
    ActivitySpinner* m_spinner;
    bool m_busy = false;
};

} // namespace fenx::ui
