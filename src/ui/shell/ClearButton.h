#pragma once

#include <QToolButton>
#include <functional>

namespace fenx {
class AiChatBloc;
struct AiChatState;
} // namespace fenx

namespace fenx::ui {

// The clear icon of the phone's app bar: usable once the conversation holds more than system texts.
class ClearButton final : public QToolButton {
    Q_OBJECT
public:
    // save runs the chat page's save-conversation dialog.
    ClearButton(AiChatBloc& chat, std::function<void()> save, QWidget* parent = nullptr);

    // Whether clearing means anything: the conversation has a message that is not a system text.
    static bool canClear(const AiChatState& state);

    // Asks before clearing the conversation, offering to save it instead; refuses while an answer is in
    // progress.
    static void showDeleteDialog(QWidget* context, AiChatBloc& chat, std::function<void()> save);
};

} // namespace fenx::ui
