#pragma once

#include "remote/AuthResult.h"

#include <QObject>

namespace fenx {

class AiChatBloc;
class AuthBloc;
class CountDownBloc;
class UserBloc;

// The sign-in screens' reaction to the authentication states: a failure is shown as an error notice;
// a success resets the code count-down, fills the user state, greets and asks for the home shell in
// place of every earlier screen.
class AuthRelation final : public QObject {
    Q_OBJECT
public:
    AuthRelation(AuthBloc& authBloc, CountDownBloc& countDownBloc, UserBloc& userBloc, AiChatBloc& aiChatBloc,
                 QObject* parent = nullptr);

signals:
    void homeRequested(const fenx::AuthResult& result);
};

} // namespace fenx
