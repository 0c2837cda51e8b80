#pragma once

#include "remote/AuthState.h"
#include "util/Lifetime.h"
#include "util/StateHolder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <variant>

namespace fenx {

class AppWriterRepository;
class Services;
class UserBloc;

struct InitAppAuth {};
struct AuthByUsername {
    QString username; // the account e-mail
    QString rawPassword;
};
struct AuthRegisterByPhone {
    QString username; // the phone number
    QString rawPassword;
    QString smsCode;
    QString inviteCode; // upper-cased by the form
};
struct Logout {};
using AuthEvent = std::variant<InitAppAuth, AuthByUsername, AuthRegisterByPhone, Logout>;

// Owns whether the application is signed in: restores a stored sign-in, signs in, registers, signs out
// and deletes the account through the backend client, and publishes the outcome. It never fails: the
// client turns every failure into AuthFailure, or into AuthInitial for a restore. The one writer of the
// signed-in user's id the rest of the run reads (`Services::user`): `actFor`.
class AuthBloc final : public QObject, public StateHolder<AuthState> {
    Q_OBJECT
public:
    explicit AuthBloc(AppWriterRepository& repository, QObject* parent = nullptr);

    // Handles the event; the task ends when its last state is published. Events run concurrently, and
    // the last to finish publishes last.
    QCoro::Task<> add(AuthEvent event) { return handle(std::move(event)); }

    // The run stops acting for the user at once (no id, no GPT-4 key, a visitor's state) while the
    // backend session ends in the background.
    void signOut(UserBloc& user);
    // Deletes the signed-in user's account and, once the backend has, signs out as above. A refusal is
    // shown with the backend's message and the user stays signed in. True when the account is gone.
    QCoro::Task<bool> deleteAccount(UserBloc& user);

private:
    QCoro::Task<> handle(AuthEvent event);
    QCoro::Task<> logout();
    // Makes userId (empty: nobody) the user the run acts for: analytics, per-user switches, requests.
    void actFor(const QString& userId);

    Services& m_services;
    AppWriterRepository& m_repository;
    Lifetime m_lifetime;
};

} // namespace fenx
