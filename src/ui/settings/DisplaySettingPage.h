#pragma once

#include <QWidget>

namespace fenx {
struct Platform;
}

namespace fenx::ui {

class DisplaySettingPanel;
class DisplaySettings;

// The phone page "显示设置" around the display choices, opened from the user page.
class DisplaySettingPage final : public QWidget {
    Q_OBJECT
public:
    DisplaySettingPage(const Platform& platform, DisplaySettings& display, QWidget* parent = nullptr);
    DisplaySettingPanel* panel() const { return m_panel; }

private:
    DisplaySettingPanel* m_panel;
};

} // namespace fenx::ui
