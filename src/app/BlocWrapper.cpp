/*
 * Builds the run's object graph and decides which page the view shows. The constructor fills the
 * shared services, creates the holders and the view on top of them, connects the start-up relation
 * and only then starts initialisation. Signals from that relation lead to the home shell or to the
 * sign-in page, and from sign-in the way home goes through the sign-in relation or the visitor
 * entry. Holders that are created at first use are reached through their accessors, never through
 * the raw member, which may still be null.
 */
#include "app/BlocWrapper.h"

#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "account/UserBloc.h"
#include "app/AppBloc.h"
#include "app/AppRepositoryImpl.h"
#include "app/AppStartRelation.h"
#include "app/AuthRelation.h"
#include "app/KeySetRelation.h"
#include "app/MyApp.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "remote/AppWriterRepository.h"
#include "remote/RemoteConfigRepository.h"
#include "storage/SnapshotScheduler.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Routes.h"
#include "ui/shell/HomeShell.h"
#include "ui/signin/SignInFlow.h"

#include <QVBoxLayout>

namespace fenx {

namespace {

// Fills the object it is given and returns the same reference, so one member initializer can
// complete m_services and build the first repository on it. The arguments are moved away here;
// later initializers must read the platform from m_services, as the ones for the display settings
// and the view do.
Services& withHost(Services& services, Platform platform, DeploymentSettings settings,
                   std::shared_ptr<Notifier> notifier)
{
    services.platform = std::move(platform);
    services.settings = std::move(settings);
    services.notifier = std::move(notifier);
    return services;
}

} // namespace

// Members are initialised in the order the header declares them, whatever order stands here. The
// calls to userBloc() rely on that: m_userBloc, m_appWriter and m_services come before
// m_keySetRelation, so the accessor finds a null pointer and creates the user state during
// construction. Moving m_userBloc below the relations would make the accessor touch a member that
// does not exist yet.
BlocWrapper::BlocWrapper(Platform platform, DeploymentSettings settings, std::shared_ptr<Notifier> notifier,
                         QWidget* host, QObject* parent)
    : QObject(parent)
    , m_appRepository(std::make_unique<AppRepositoryImpl>(
          withHost(m_services, std::move(platform), std::move(settings), std::move(notifier))))
    , m_appWriter(std::make_unique<AppWriterRepository>(m_services))
    , m_appBloc(std::make_unique<AppBloc>(*m_appRepository))
    , m_authBloc(std::make_unique<AuthBloc>(*m_appWriter))
    , m_aiChatBloc(std::make_unique<AiChatBloc>(m_services, *m_appWriter))
    , m_display(std::make_unique<ui::DisplaySettings>(*m_services.platform.preferences,
                                                      m_services.platform.colorScheme))
    , m_snapshots(
          std::make_unique<SnapshotScheduler>(*m_services.platform.clock, *m_services.platform.preferences))
    , m_view(new MyApp(m_services.platform, host))
    , m_window(host ? host->window() : nullptr)
    , m_keySetRelation(std::make_unique<KeySetRelation>(userBloc()))
    , m_appStartRelation(std::make_unique<AppStartRelation>(
          m_services, *m_appBloc, *m_authBloc, [this]() -> UserBloc& { return userBloc(); }, *m_aiChatBloc,
          *m_view->splash()))
{
    // Remembers the window's direct children from before the run. The destructor deletes the
    // direct children missing from this list, so a widget of the host left out here would be
    // destroyed with the run.
    if (m_window)
        for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != m_view)
                m_windowBefore.append(child);
    // A host that already has a layout keeps it, and the view is then merely its child; placing it
    // is left to the host.
    if (host && !host->layout()) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    // The host owns the view as its Qt parent and may delete it first. Clearing the pointer turns
    // the delete in the destructor into a no-op instead of a second deletion.
    connect(m_view, &QObject::destroyed, this, [this] { m_view = nullptr; });
    connect(m_appStartRelation.get(), &AppStartRelation::homeRequested, this, [this] { showHome(); });
    connect(m_appStartRelation.get(), &AppStartRelation::signInRequested, this, &BlocWrapper::showSignIn);
    // The second function lets through only the step from no start-up outcome to a known one, so
    // the first may dereference initSuccess. An outcome of false starts no snapshots. The listener
    // has to be in place before initApp(), or an early outcome could pass unseen.
    m_appBloc->listen(
        this,
        [this](const AppState& state) {
            if (*state.initSuccess)
                m_snapshots->start(state.dbPath);
        },
        [](const AppState& previous, const AppState& next) {
            return !previous.initSuccess.has_value() && next.initSuccess.has_value();
        });
    // Start-up begins at once; the splash shows meanwhile.
    m_appBloc->initApp();
}

BlocWrapper::~BlocWrapper()
{
    // The view lives in the host, which may outlast the run, and the dialogs and covers the run opened
    // over the host's window live beside it; they use the holders and the services, so they go first,
    // while those are still there. The members follow in reverse order.
    if (m_window) {
        // Guarded pointers, because deleting one widget can take another on the list with it. With
        // A and B listed and B destroyed along with A, B's entry reads null and its delete does
        // nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != m_view && !m_windowBefore.contains(child))
                opened.append(child);
        for (const QPointer<QWidget>& child : opened)
            delete child.data();
    }
    delete m_view;
}

CountDownBloc& BlocWrapper::countDownBloc()
{
    if (!m_countDownBloc)
        m_countDownBloc = std::make_unique<CountDownBloc>(*m_services.platform.clock);
    return *m_countDownBloc;
}

RemoteConfigRepository& BlocWrapper::remoteConfig()
{
    if (!m_remoteConfig)
        m_remoteConfig = std::make_unique<RemoteConfigRepository>(m_services);
    return *m_remoteConfig;
}

ChatLogic& BlocWrapper::chatLogic()
{
    // Creating the chat logic also creates the remote configuration and, if need be, the user
    // state. Both are declared before m_chatLogic, so they are destroyed after it.
    if (!m_chatLogic)
        m_chatLogic =
            std::make_unique<ChatLogic>(m_services, *m_aiChatBloc, userBloc(), *m_appWriter, remoteConfig());
    return *m_chatLogic;
}

// The new page replaces the whole stack, so no earlier page can be returned to. Both holder
// bundles are built afresh on each call from the same long-lived objects.
void BlocWrapper::showHome(bool fade)
{
    const ui::ChatContentPage::Holders holders{*m_aiChatBloc, userBloc(), chatLogic(), *m_appWriter,
                                               *m_display};
    const ui::UserHolders userHolders{
        userBloc(),
        *m_aiChatBloc,
        chatLogic(),
        *m_authBloc,
        *m_appWriter,
        *m_display,
        [this] { return remoteConfig().initRemoteConfig(); },
        [this](bool fromInside) { fromInside ? showSignInFromInside() : showSignIn(); }};
    QWidget* home = ui::homeShell(m_services.platform.os, holders, userHolders);
    m_view->navigator()->pushAndRemoveAll(fade ? ui::FadeRouter(home, 400) : ui::NoAnimRouter(home));
}

void BlocWrapper::listenForSignIn()
{
    // One relation serves every later visit to the sign-in pages. A second one would listen to the
    // same holders again and ask for the home page twice.
    if (m_authRelation)
        return;
    m_authRelation = std::make_unique<AuthRelation>(*m_authBloc, countDownBloc(), userBloc(), *m_aiChatBloc);
    connect(m_authRelation.get(), &AuthRelation::homeRequested, this, [this] { showHome(); });
}

void BlocWrapper::showSignIn()
{
    listenForSignIn();
    const ui::SignInHolders holders{m_services, *m_authBloc, countDownBloc(), *m_appWriter};
    // This page stands alone, so it gets the visitor callback; the one opened from inside passes
    // an empty callback and is pushed over the current pages instead.
    QWidget* page = ui::signInFlow(holders, false, [this] { enterAsVisitor(); });
    m_view->navigator()->pushAndRemoveAll(ui::NoAnimRouter(page));
}

void BlocWrapper::showSignInFromInside()
{
    listenForSignIn();
    const ui::SignInHolders holders{m_services, *m_authBloc, countDownBloc(), *m_appWriter};
    m_view->navigator()->push(ui::Right2LeftRouter(ui::signInFlow(holders, true, {})));
}

void BlocWrapper::enterAsVisitor()
{
    // The texts go into the loaded conversation, not before it.
    if (!m_aiChatBloc->isInitialized()) {
        // Comes back to this method once the conversation is loaded; the connection removes itself
        // after the first signal, so a later one does not repeat the greeting. Until then the
        // current page stays.
        connect(m_aiChatBloc.get(), &AiChatBloc::initialized, this, &BlocWrapper::enterAsVisitor,
                Qt::SingleShotConnection);
        return;
    }
    m_aiChatBloc->sayHello();
    // The greeting comes first and the key hint second; a visitor who already has a key gets only
    // the greeting.
    if (!userBloc().state().aiKeyState.hasKey())
        m_aiChatBloc->sayNoKey();
    showHome(true);
}

UserBloc& BlocWrapper::userBloc()
{
    if (!m_userBloc)
        m_userBloc = std::make_unique<UserBloc>(m_services, *m_appWriter);
    return *m_userBloc;
}

} // namespace fenx
