#pragma once

#include <QWidget>

namespace fenx {
class AiChatBloc;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class KeySettingPanel;
class OpenAiSettingPanel;

// The desktop settings page: the chat parameters and the private key side by side, each on a white card.
class DeskSetting final : public QWidget {
    Q_OBJECT
public:
    DeskSetting(UserBloc& user, AiChatBloc& chat, QWidget* parent = nullptr);

    OpenAiSettingPanel* openAiPanel() const { return m_openAi; }
    KeySettingPanel* keyPanel() const { return m_key; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OpenAiSettingPanel* m_openAi;
    KeySettingPanel* m_key;
};

} // namespace fenx::ui
