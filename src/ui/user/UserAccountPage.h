#pragma once

#include "ui/user/UserHolders.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace fenx::ui {

class TapArea;

// "账号资料": avatar, nickname and balance rows, sign-out and account deletion. Follows the user state.
class UserAccountPage final : public QWidget {
    Q_OBJECT
public:
    explicit UserAccountPage(UserHolders holders, QWidget* parent = nullptr);

    TapArea* nameRow() const { return m_nameRow; }
    QLabel* name() const { return m_name; }
    QLabel* coins() const { return m_coins; }
    QPushButton* signOutButton() const { return m_signOut; }
    QPushButton* deleteButton() const { return m_delete; }

    // The row actions: the avatar sheet, the nickname page, and the two confirmations.
    void changeAvatar();
    void changeName();
    void confirmSignOut();
    void confirmDelete();

private:
    void showUser();
    void pickAvatar();

    UserHolders m_holders;
    TapArea* m_avatarRow;
    TapArea* m_nameRow;
    QLabel* m_name;
    QLabel* m_coins;
    QPushButton* m_signOut;
    QPushButton* m_delete;
};

} // namespace fenx::ui
