/*
 * Listens to the authentication states for as long as the sign-in screens may be used and passes
 * each outcome on to the toast, the state holders and the home request. States other than failure
 * and success are ignored.
 */
#include "app/AuthRelation.h"

#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "ui/kit/Toast.h"

namespace fenx {

AuthRelation::AuthRelation(AuthBloc& authBloc, CountDownBloc& countDownBloc, UserBloc& userBloc,
                           AiChatBloc& aiChatBloc, QObject* parent)
    : QObject(parent)
{
    // The holders are captured by reference, so they have to outlive this listener.
    authBloc.listen(this, [this, &countDownBloc, &userBloc, &aiChatBloc](const AuthState& state) {
        if (const auto* failure = std::get_if<AuthFailure>(&state)) {
            ui::Toast::error(failure->message);
        } else if (const auto* success = std::get_if<AuthSuccess>(&state)) {
            countDownBloc.resetCountDown();
            const UserState signedIn = UserState::fromAuthResult(success->result);
            // The user state is filled before the greeting and the home request, so whatever
            // reacts to those already finds the signed-in user.
            userBloc.init(signedIn);
            aiChatBloc.sayHello();
            emit homeRequested(success->result);
        }
    });
}

} // namespace fenx
