#include "account/AuthBloc.h"

#include "platform/AppContext.h"
#include "remote/AppWriterRepository.h"
#include "storage/PreferenceKeys.h"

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
    // The backend session is not ended; this device forgets it and the stored keys. The account record
    // stays, so the next sign-in here keeps its avatar.
    Preferences& prefs = *AppContext::instance().platform.preferences;
    prefs.remove(prefkeys::kServerOpenAiKey);
    prefs.remove(prefkeys::kPrivateOpenAiKey);
    prefs.remove(prefkeys::kLoginSession);
    prefs.remove(prefkeys::kLoginCredential);
    m_repository.client().setSessionCredential({});
    AuthEvent restore = InitAppAuth{};
    co_await handle(std::move(restore));
}

} // namespace fenx
