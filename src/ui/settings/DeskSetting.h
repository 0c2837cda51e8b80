#pragma once

#include <QWidget>

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class DisplaySettingPanel;
class DisplaySettings;
class KeySettingPanel;
class OpenAiSettingPanel;

// The desktop settings page: the chat parameters and the private key side by side, each on a card, and
// the display choices on a strip of a card below them.
class DeskSetting final : public QWidget {
    Q_OBJECT
public:
    DeskSetting(UserBloc& user, AiChatBloc& chat, DisplaySettings& display, QWidget* parent = nullptr);

    OpenAiSettingPanel* openAiPanel() const { return m_openAi; }
    KeySettingPanel* keyPanel() const { return m_key; }
    DisplaySettingPanel* displayPanel() const { return m_display; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OpenAiSettingPanel* m_openAi;
    KeySettingPanel* m_key;
    DisplaySettingPanel* m_display;
};

} // namespace fenx::ui
