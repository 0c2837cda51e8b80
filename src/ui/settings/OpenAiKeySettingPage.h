#pragma once

#include <QWidget>

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class KeySettingPanel;

// The phone page "密钥配置" around the key panel (without the panel's own heading); it leaves once a key
// works. The panel reports the page views.
class OpenAiKeySettingPage final : public QWidget {
    Q_OBJECT
public:
    OpenAiKeySettingPage(UserBloc& user, AiChatBloc& chat, QWidget* parent = nullptr);
    KeySettingPanel* panel() const { return m_panel; }

private:
    KeySettingPanel* m_panel;
};

} // namespace fenx::ui
