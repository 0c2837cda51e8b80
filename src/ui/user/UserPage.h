#pragma once

#include "ui/user/UserHolders.h"

#include <QWidget>

class QPushButton;
class QScrollArea;

namespace fenx::ui {

class TapArea;
class ToggleSwitch;

// "我的": the account header, the rows leading to the user's pages, the security-mode switch and the
// invitation button, each present only where it applies. Rebuilt whenever the user state changes.
class UserPage final : public QWidget {
    Q_OBJECT
public:
    explicit UserPage(UserHolders holders, QWidget* parent = nullptr);

    // The labels of the rows shown now, in order.
    QStringList rowLabels() const;
    TapArea* row(const QString& label) const;
    TapArea* header() const;
    QPushButton* inviteButton() const;
    ToggleSwitch* securitySwitch() const;

    // Turns the security mode on or off as the user asked.
    void touchSecurityMode(bool on);

private:
    void rebuild();
    void push(QWidget* page);
    QPushButton* inviteButton(QWidget* content);
    void addRow(QWidget* content, const QString& label, std::function<void()> action);

    UserHolders m_holders;
    QScrollArea* m_scroll;
};

} // namespace fenx::ui
