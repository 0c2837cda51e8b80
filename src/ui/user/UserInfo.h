#pragma once

#include <QFrame>

namespace fenx {
class UserBloc;
struct UserPerformance;
} // namespace fenx

namespace fenx::ui {

class TapArea;

// The user page's header for a signed-in user: avatar, name and arrow (which open the account page),
// then the daily and the permanent balance side by side.
class UserInfo final : public QFrame {
    Q_OBJECT
public:
    UserInfo(UserBloc& user, const UserPerformance& performance, QWidget* parent = nullptr);

    TapArea* accountLine() const { return m_accountLine; }

signals:
    void accountRequested();

private:
    TapArea* m_accountLine;
};

} // namespace fenx::ui
