#pragma once

#include "remote/Services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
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
class SnapshotScheduler;
class UserBloc;

namespace ui {
class DisplaySettings;
}

// The root of the application: owns the one backend client and the process-wide state holders,
// created in their fixed order (the count-down and the user state at their first use), and the
// application view below them. Torn down the other way round: the view, the relations, the holders,
// the backend client and the services last, so nothing outlives what it uses.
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
    // The person's display choices, applied from the preferences before the first page is built.
    ui::DisplaySettings& displaySettings() const { return *m_display; }
    Services& services() { return m_services; }
    // What the chat screens call to ask questions.
    ChatLogic& chatLogic();
    MyApp& view() const { return *m_view; }
    AppStartRelation& appStartRelation() const { return *m_appStartRelation; }
    // The daily snapshot of the chat database, started once the database is open.
    SnapshotScheduler& snapshots() const { return *m_snapshots; }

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
    // Declared in the order of use: each is destroyed before what it uses, the services last. The
    // holders are members rather than Qt children, which would go only after every member.
    Services m_services;
    std::unique_ptr<AppRepositoryImpl> m_appRepository;
    std::unique_ptr<AppWriterRepository> m_appWriter;
    std::unique_ptr<AppBloc> m_appBloc;
    std::unique_ptr<AuthBloc> m_authBloc;
    std::unique_ptr<CountDownBloc> m_countDownBloc;
    std::unique_ptr<UserBloc> m_userBloc;
    std::unique_ptr<AiChatBloc> m_aiChatBloc;
    std::unique_ptr<ui::DisplaySettings> m_display;
    std::unique_ptr<SnapshotScheduler> m_snapshots;
    std::unique_ptr<RemoteConfigRepository> m_remoteConfig;
    std::unique_ptr<ChatLogic> m_chatLogic;
    MyApp* m_view; // a child of the host; null once the host has taken it along
    // The host's window, over which the run opens its dialogs and covers, and what it held before.
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_windowBefore;
    std::unique_ptr<KeySetRelation> m_keySetRelation;
    std::unique_ptr<AppStartRelation> m_appStartRelation;
    std::unique_ptr<AuthRelation> m_authRelation;
};

} // namespace fenx
