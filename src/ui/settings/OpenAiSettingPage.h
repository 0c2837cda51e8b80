#pragma once

#include <QWidget>

namespace fenx {
class AiChatBloc;
}

namespace fenx::ui {

class OpenAiSettingPanel;

// The phone page "对话参数配置" around the chat-parameter panel; it leaves after a successful save.
class OpenAiSettingPage final : public QWidget {
    Q_OBJECT
public:
    explicit OpenAiSettingPage(AiChatBloc& chat, QWidget* parent = nullptr);
    OpenAiSettingPanel* panel() const { return m_panel; }

private:
    OpenAiSettingPanel* m_panel;
};

} // namespace fenx::ui
