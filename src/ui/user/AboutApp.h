#pragma once

#include "ui/kit/DragSurface.h"
#include "ui/user/UserHolders.h"

#include <QCoro/QCoroTask>
#include <functional>

class QLabel;
class QPushButton;

namespace fenx::ui {

class AsyncButton;

// "关于我们": the logo, the running version, the upgrade check and the official website. Dragging the page
// moves the window on desktop.
class AboutApp final : public DragSurface {
    Q_OBJECT
public:
    using CheckUpgrade = std::function<QCoro::Task<>()>;

    // checkUpgrade runs after the remote record has been reloaded; without one there is no "检查更新".
    explicit AboutApp(UserHolders holders, CheckUpgrade checkUpgrade = {}, QWidget* parent = nullptr);

    QLabel* version() const { return m_version; }
    // "检查更新", or none.
    AsyncButton* checkButton() const { return m_check; }
    QPushButton* websiteLink() const { return m_website; }

private:
    QLabel* m_version;
    AsyncButton* m_check = nullptr;
    QPushButton* m_website;
};

} // namespace fenx::ui
