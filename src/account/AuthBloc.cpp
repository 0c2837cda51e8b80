#include "account/AuthBloc.h"

#include "remote/AppWriterRepository.h"

#include <QPointer>

namespace fenx {

AuthBloc::AuthBloc(AppWriterRepository& repository, QObject* parent)
    : QObject(parent)
    , StateHolder<AuthState>(AuthInitial{})
    , m_repository(repository)
{}

QCoro::Task<> AuthBloc::handle(AuthEvent event)
{
    if (std::holds_alternative<InitAppAuth>(event)) {
        publish(co_await m_repository.initAppAuth());
    } else if (const auto* signIn = std::get_if<AuthByUsername>(&event)) {
        publish(AuthLoading{AuthTag::Login});
        publish(co_await m_repository.authByUsername(signIn->rawPassword, signIn->username));
    } else if (const auto* registration = std::get_if<AuthRegisterByPhone>(&event)) {
        publish(AuthLoading{AuthTag::Register});
        publish(co_await m_repository.registerByPhone(registration->inviteCode, registration->username,
                                                      registration->rawPassword));
    } else {
        co_await logout();
    }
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
