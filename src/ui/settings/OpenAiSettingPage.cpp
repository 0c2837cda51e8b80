/*
 * Places the chat parameter panel in the shared phone page layout and pops the route when the
 * panel asks to close.
 */
#include "ui/settings/OpenAiSettingPage.h"

#include "conversation/AiChatBloc.h"
#include "remote/Services.h"
#include "ui/kit/PageViews.h"
#include "ui/kit/Routes.h"
#include "ui/settings/OpenAiSettingPanel.h"
#include "ui/settings/SettingsParts.h"

namespace fenx::ui {

OpenAiSettingPage::OpenAiSettingPage(AiChatBloc& chat, QWidget* parent)
    : QWidget(parent)
    , m_panel(new OpenAiSettingPanel(chat))
{
    // The page has to report its views itself, as the parameter panel does not.
    reportPageViews(this, chat.services().logging, QStringLiteral("set_key"));
    layOutPhonePage(chat.services().platform, this, QStringLiteral("对话参数配置"), m_panel);
    connect(m_panel, &OpenAiSettingPanel::closeRequested, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pop();
    });
}

} // namespace fenx::ui
