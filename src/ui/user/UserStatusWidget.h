#pragma once

#include "platform/OperatingSystem.h"
#include "ui/user/UserHolders.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace fenx {
struct UserState;
}

namespace fenx::ui {

// One entry of the "选择操作项" sheet.
struct StatusEntry {
    enum class Action { SignIn, SetKey, ToggleKey };
    Action action;
    QString title;
    QString subtitle;         // empty for a one-line entry
    std::optional<bool> tick; // the private-key check box, shown only, on the toggle entry
    bool operator==(const StatusEntry&) const = default;
};

// The entries offered to the user in state on os, in order.
QList<StatusEntry> statusEntries(const UserState& state, OperatingSystem os);

// The mode badge of the top bar: "在线模式" or "私有模式" with its mark, following the user state; a tap
// (except on iOS) opens the sheet of key actions.
class UserStatusWidget final : public QWidget {
    Q_OBJECT
public:
    explicit UserStatusWidget(UserHolders holders, QWidget* parent = nullptr);

    QString text() const;
    QColor color() const;
    bool showsKeyIcon() const;
    bool showsArrow() const;
    QSize sizeHint() const override;

    // Opens the sheet; nothing on iOS.
    void openSheet();
    // Runs an entry's action.
    void run(StatusEntry::Action action);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showState(const UserState& state);

    UserHolders m_holders;
    QString m_text;
    QColor m_color;
    bool m_keyIcon = false;
};

} // namespace fenx::ui
