#pragma once

#include "ui/signin/SignInHolders.h"

#include <QWidget>

class QPushButton;

namespace fenx::ui {

// The signed-out landing page: the logo, "立即注册", "已有账号? 去登录" and, at the root on platforms other
// than iOS, "不登录，使用私有模式". Opened from inside the application it has a back button instead of the
// private-mode link. It asks for the other pages through its signals.
class LoginPage final : public QWidget {
    Q_OBJECT
public:
    LoginPage(SignInHolders holders, bool fromInside, QWidget* parent = nullptr);

    QPushButton* registerButton() const { return m_register; }
    QPushButton* signInLink() const { return m_signIn; }
    // Null when opened from inside or on iOS.
    QPushButton* privateModeLink() const { return m_privateMode; }

signals:
    void backRequested();
    // "立即注册": the invitation page comes first while invitation codes are on.
    void registerRequested(bool invitationFirst);
    void signInRequested();
    void privateModeRequested();

private:
    bool online() const;

    SignInHolders m_holders;
    QPushButton* m_register;
    QPushButton* m_signIn;
    QPushButton* m_privateMode = nullptr;
};

} // namespace fenx::ui
