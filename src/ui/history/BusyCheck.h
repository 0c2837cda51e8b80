#pragma once

namespace fenx {
class AiChatBloc;
}

namespace fenx::ui {

// Whether the chat page is still answering; if so the user is told to stop or wait first. The history
// actions that change or export conversations ask this before anything else.
bool refuseWhileAnswering(AiChatBloc& chat);

} // namespace fenx::ui
