#pragma once

#include "ui/kit/DisplaySettings.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace fenx::ui {

class ToggleSwitch;

// The display choices: the appearance "外观" (浅色 / 深色 / 跟随系统, segmented buttons that take the
// keyboard) and the switch "对话中渲染 Markdown". Changes go to the display settings at once.
class DisplaySettingPanel final : public QWidget {
    Q_OBJECT
public:
    enum class Form {
        // One row under the other, for the phone page.
        Rows,
        // One strip led by the heading "显示", for the desktop settings card below the other two.
        Strip,
    };

    DisplaySettingPanel(DisplaySettings& display, Form form, QWidget* parent = nullptr);

    QAbstractButton* appearanceButton(DisplaySettings::Appearance appearance) const;
    ToggleSwitch* markdownSwitch() const { return m_markdown; }

private:
    void showChoices();

    DisplaySettings& m_display;
    QButtonGroup* m_appearance;
    ToggleSwitch* m_markdown;
};

} // namespace fenx::ui
