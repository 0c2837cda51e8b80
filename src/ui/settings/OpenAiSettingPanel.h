#pragma once

#include <QWidget>

class QPushButton;

namespace fenx {
class AiChatBloc;
}

namespace fenx::ui {

class ConfigInput;

// The four chat parameters with their checks and "保存设置". The fields are filled once from the chat
// controller's parameters when the panel is made; saving checks them and hands them to the controller.
class OpenAiSettingPanel final : public QWidget {
    Q_OBJECT
public:
    explicit OpenAiSettingPanel(AiChatBloc& chat, QWidget* parent = nullptr);

    ConfigInput* contextSizeInput() const { return m_contextSize; }
    ConfigInput* coinHintInput() const { return m_coinHint; }
    ConfigInput* maxTokensInput() const { return m_maxTokens; }
    ConfigInput* temperatureInput() const { return m_temperature; }
    QPushButton* saveButton() const { return m_save; }

public slots:
    // Warns about the first field out of range and saves nothing; otherwise saves all four.
    void save();

signals:
    // On phones the page holding the panel leaves after a save.
    void closeRequested();

private:
    AiChatBloc& m_chat;
    ConfigInput* m_contextSize;
    ConfigInput* m_coinHint;
    ConfigInput* m_maxTokens;
    ConfigInput* m_temperature;
    QPushButton* m_save;
};

} // namespace fenx::ui
