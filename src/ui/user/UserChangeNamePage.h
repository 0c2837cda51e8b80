#pragma once

#include "ui/user/UserHolders.h"

#include <QWidget>

namespace fenx::ui {

class AsyncButton;
class ConfigInput;

// "修改昵称": one field prefilled with the current nickname; "保存" stores the name with the backend and
// puts the name it answers into the user state. The page stays open.
class UserChangeNamePage final : public QWidget {
    Q_OBJECT
public:
    UserChangeNamePage(UserHolders holders, const QString& currentName, QWidget* parent = nullptr);

    ConfigInput* nameInput() const { return m_name; }
    // "保存"; run() saves.
    AsyncButton* saveButton() const { return m_save; }

private:
    ConfigInput* m_name;
    AsyncButton* m_save;
};

} // namespace fenx::ui
