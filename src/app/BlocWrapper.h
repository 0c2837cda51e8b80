#pragma once

#include "remote/Services.h"

#include <QObject>
#include <memory>

namespace fenx {

class AiChatBloc;
class AppBloc;
class AppRepositoryImpl;
class AppStartRelation;
class AppWriterRepository;
class AuthRelation;
class AuthBloc;
class ChatLogic;
class CountDownBloc;
class KeySetRelation;
class MyApp;
class RemoteConfigRepository;
class UserBloc;

// The root of the application: owns the one backend client and the process-wide state holders,
// created in their fixed order (the count-down and the user state at their first use), and the
// application view below them.
class BlocWrapper final : public QObject {
    Q_OBJECT
public:
    // Builds the services of the run from the host's services, the deployment settings and where
    // notices go, then the view inside host (the main window's content), and starts start-up.
    BlocWrapper(Platform platform, DeploymentSettings settings, std::shared_ptr<Notifier> notifier,
                QWidget* host, QObject* parent = nullptr);
    ~BlocWrapper() override;

    AppWriterRepository& appWriter() const { return *m_appWriter; }
    AppBloc& appBloc() const { return *m_appBloc; }
    AuthBloc& authBloc() const { return *m_authBloc; }
    CountDownBloc& countDownBloc();
    UserBloc& userBloc();
    AiChatBloc& aiChatBloc() const { return *m_aiChatBloc; }
    Services& services() { return m_services; }
    // What the chat screens call to ask questions.
    ChatLogic& chatLogic();
    MyApp& view() const { return *m_view; }
    AppStartRelation& appStartRelation() const { return *m_appStartRelation; }

    // Puts the home shell in place of every page shown.
    void showHome(bool fade = false);
    // The signed-out road into the chat: greeting, the key hint while no private key is usable, home.
    void enterAsVisitor();
    // Puts the sign-in landing page in place of every page shown; a sign-in or registration that
    // succeeds leads home.
    void showSignIn();
    // Shows the sign-in landing page over the current pages, with a back button and without the
    // private-mode link.
    void showSignInFromInside();

private:
    void listenForSignIn();
    RemoteConfigRepository& remoteConfig();
    // First, so that it is built before and destroyed after everything that uses it.
    Services m_services;
    std::unique_ptr<AppRepositoryImpl> m_appRepository;
    AppWriterRepository* m_appWriter;
    AppBloc* m_appBloc;
    AuthBloc* m_authBloc;
    CountDownBloc* m_countDownBloc = nullptr;
    UserBloc* m_userBloc = nullptr;
    AiChatBloc* m_aiChatBloc;
    std::unique_ptr<RemoteConfigRepository> m_remoteConfig;
    std::unique_ptr<ChatLogic> m_chatLogic;
    MyApp* m_view; // a child of the host; null once the host has taken it along
    KeySetRelation* m_keySetRelation;
    AppStartRelation* m_appStartRelation;
    AuthRelation* m_authRelation = nullptr;
};

} // namespace fenx
