#include "account/AuthBloc.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"

#include <QPointer>

#include <optional>

namespace fenx {

AuthBloc::AuthBloc(AppWriterRepository& repository, QObject* parent)
    : QObject(parent)
    , StateHolder<AuthState>(AuthInitial{})
    , m_services(repository.services())
    , m_repository(repository)
{
    connect(&repository, &AppWriterRepository::signedIn, this, &AuthBloc::actFor);
}

void AuthBloc::actFor(const QString& userId)
{
    m_services.user.m_id = userId;
}

void AuthBloc::signOut(UserBloc& user)
{
    add(Logout{});
    user.becomeVisitor();
}

QCoro::Task<bool> AuthBloc::deleteAccount(UserBloc& userBloc)
{
    const UserState& state = userBloc.state();
    if (!state.performance)
        co_return false;
    m_services.logging.onEvent(umeng::kDeleteUser, umeng::kMyInfoPage);
    const QPointer<UserBloc> user(&userBloc);
    const Lifetime::Watch alive = m_lifetime.watch();
    const Result<bool> deleted = co_await m_repository.deleteUser(state.performance->userId);
    if (!alive || !user)
        co_return false;
    if (!deleted.status || !deleted.data) {
        // An expired sign-in has been dealt with already and carries no text.
        if (!deleted.msg.isEmpty())
            m_services.notify(Notifier::Kind::Error, deleted.msg);
        co_return false;
    }
    signOut(*user);
    co_return true;
}

QCoro::Task<> AuthBloc::handle(AuthEvent event)
{
    // This object may be destroyed while a repository call is suspended, so the watch is asked
    // before the outcome is published.
    const Lifetime::Watch alive = m_lifetime.watch();
    std::optional<AuthState> outcome;
    if (std::holds_alternative<InitAppAuth>(event)) {
        outcome = co_await m_repository.initAppAuth();
    } else if (const auto* signIn = std::get_if<AuthByUsername>(&event)) {
        publish(AuthLoading{AuthTag::Login});
        outcome = co_await m_repository.authByUsername(signIn->rawPassword, signIn->username);
    } else if (const auto* registration = std::get_if<AuthRegisterByPhone>(&event)) {
        publish(AuthLoading{AuthTag::Register});
        outcome = co_await m_repository.registerByPhone(registration->inviteCode, registration->username,
                                                        registration->rawPassword, registration->smsCode);
    } else {
        co_await logout();
    }
    // After a sign-out outcome is empty, because the nested restore has already published.
    if (outcome && alive)
        publish(*outcome);
}

QCoro::Task<> AuthBloc::logout()
{
    // The account record stays, so the next sign-in here keeps its avatar.
    actFor(QString());
    const QPointer<AuthBloc> self(this);
    co_await m_repository.signOut();
    if (!self)
        co_return;
    AuthEvent restore = InitAppAuth{};
    co_await handle(std::move(restore));
}

} // namespace fenx
