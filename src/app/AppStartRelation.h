#pragma once

#include "remote/AuthResult.h"

#include <QObject>
#include <functional>

namespace fenx {

class Services;

class AiChatBloc;
class AppBloc;
class AuthBloc;
class UserBloc;
namespace ui {
class SplashPage;
}

// Turns the outcome of start-up into what happens next. On success it restores the stored sign-in,
// starts the user state as a visitor and loads the conversation; the restore's outcome then fills the
// user state, greets and asks for the home shell, or asks for the sign-in page. On failure the splash offers
// the repair, which closes the chat database and moves it aside (kept, named with the time), tells the user,
// and ends the program three seconds later.
class AppStartRelation final : public QObject {
    Q_OBJECT
public:
    AppStartRelation(Services& services, AppBloc& appBloc, AuthBloc& authBloc,
                     std::function<UserBloc&()> userBloc, AiChatBloc& aiChatBloc, ui::SplashPage& splash,
                     QObject* parent = nullptr);

    void repair();

signals:
    // Start-up has finished successfully.
    void started();
    // The splash gives way to the home shell (signed in) or to the sign-in page.
    void homeRequested(const fenx::AuthResult& result);
    void signInRequested();

private:
    Services& m_services;
    AppBloc& m_appBloc;
    AuthBloc& m_authBloc;
    std::function<UserBloc&()> m_userBloc;
    AiChatBloc& m_aiChatBloc;
    ui::SplashPage& m_splash;
    bool m_decided = false;
};

} // namespace fenx
