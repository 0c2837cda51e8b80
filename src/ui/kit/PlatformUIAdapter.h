#pragma once

#include "platform/OperatingSystem.h"

#include <QWidget>
#include <functional>

namespace fenx::ui {

// Shows the mobile view on Android and iOS and the desktop view everywhere else; only the view shown is
// built.
class PlatformUIAdapter final : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QWidget*()>;
    PlatformUIAdapter(OperatingSystem os, const Build& desktop, const Build& mobile,
                      QWidget* parent = nullptr);
    QWidget* shown() const { return m_shown; }

private:
    QWidget* m_shown;
};

} // namespace fenx::ui
