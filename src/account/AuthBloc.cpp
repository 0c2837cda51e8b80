/*
 * Turns each account event into one repository call and publishes the state that call yields, with
 * AuthLoading in front of a sign-in or registration. A sign-out ends the session and then runs a
 * restore, whose result is what listeners see.
 */
#include "account/AuthBloc.h"

#include "remote/AppWriterRepository.h"

#include <QPointer>

#include <optional>

namespace fenx {

AuthBloc::AuthBloc(AppWriterRepository& repository, QObject* parent)
    : QObject(parent)
    , StateHolder<AuthState>(AuthInitial{})
    , m_repository(repository)
{}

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
    const QPointer<AuthBloc> self(this);
    co_await m_repository.signOut();
    if (!self)
        co_return;
    AuthEvent restore = InitAppAuth{};
    co_await handle(std::move(restore));
}

} // namespace fenx
