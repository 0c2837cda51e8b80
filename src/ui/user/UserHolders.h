#pragma once

#include <QCoro/QCoroTask>
#include <functional>

namespace fenx {
class AiChatBloc;
class AppWriterRepository;
class AuthBloc;
class ChatLogic;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class DisplaySettings;

// What the user area reaches: the user state (and through it the run's services), the chat (emptied on
// sign-out, browsed in the history), the authentication holder, the backend client, and the two roads out of
// the area that only the application root can take. The display choices are edited on the settings pages.
struct UserHolders {
    UserBloc& user;
    AiChatBloc& chat;
    // What the chat screens call: the saved sessions' pages export through it.
    ChatLogic& logic;
    AuthBloc& auth;
    AppWriterRepository& appWriter;
    DisplaySettings& display;
    // Reloads the remote record from its source.
    std::function<QCoro::Task<>()> reloadRemoteConfig;
    // The sign-in landing page: over the current pages with a back button when fromInside, else in place
    // of every page shown (after sign-out or account deletion).
    std::function<void(bool fromInside)> openSignIn;
};

} // namespace fenx::ui
