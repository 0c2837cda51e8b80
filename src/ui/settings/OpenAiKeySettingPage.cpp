/*
 * Wraps the key panel in the shared phone page layout and pops the route when the panel asks to
 * close.
 */
#include "ui/settings/OpenAiKeySettingPage.h"

#include "conversation/AiChatBloc.h"
#include "remote/Services.h"
#include "ui/kit/Routes.h"
#include "ui/settings/KeySettingPanel.h"
#include "ui/settings/SettingsParts.h"

namespace fenx::ui {

OpenAiKeySettingPage::OpenAiKeySettingPage(UserBloc& user, AiChatBloc& chat, QWidget* parent)
    : QWidget(parent)
    , m_panel(new KeySettingPanel(user, chat, false))
{
    layOutPhonePage(chat.services().platform, this, QStringLiteral("密钥配置"), m_panel);
    connect(m_panel, &KeySettingPanel::closeRequested, this, [this] {
        // Looked up when the signal arrives; if no navigator is found, the page stays.
        if (Navigator* navigator = Navigator::of(this))
            navigator->pop();
    });
}

} // namespace fenx::ui
