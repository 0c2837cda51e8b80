#pragma once

#include "platform/OperatingSystem.h"

#include <QWidget>

namespace fenx::ui {

// Shows the mobile view on Android and iOS and the desktop view everywhere else; the other view is
// never built into the page.
class PlatformUIAdapter final : public QWidget {
    Q_OBJECT
public:
    PlatformUIAdapter(OperatingSystem os, QWidget* desktop, QWidget* mobile, QWidget* parent = nullptr);
    QWidget* shown() const { return m_shown; }

private:
    QWidget* m_shown;
};

} // namespace fenx::ui
