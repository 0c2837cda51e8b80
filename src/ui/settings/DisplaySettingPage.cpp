/*
 * Hands a panel in its row form to the shared phone page layout, which places it under the title;
 * the page itself keeps no settings.
 */
#include "ui/settings/DisplaySettingPage.h"

#include "ui/settings/DisplaySettingPanel.h"
#include "ui/settings/SettingsParts.h"

namespace fenx::ui {

DisplaySettingPage::DisplaySettingPage(const Platform& platform, DisplaySettings& display, QWidget* parent)
    : QWidget(parent)
    , m_panel(new DisplaySettingPanel(display, DisplaySettingPanel::Form::Rows))
{
    layOutPhonePage(platform, this, QStringLiteral("显示设置"), m_panel);
}

} // namespace fenx::ui
