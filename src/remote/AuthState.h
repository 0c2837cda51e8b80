#pragma once

#include "remote/AuthResult.h"

#include <QString>
#include <variant>

namespace fenx {

enum class AuthTag { Login, Register };

// Signed out (the starting state).
struct AuthInitial {
    bool operator==(const AuthInitial&) const = default;
};
// A sign-in or registration is running.
struct AuthLoading {
    AuthTag tag = AuthTag::Login;
    bool operator==(const AuthLoading&) const = default;
};
struct AuthSuccess {
    AuthResult result;
    bool operator==(const AuthSuccess&) const = default;
};
// The last attempt failed; the message is fit to show.
struct AuthFailure {
    QString message;
    bool operator==(const AuthFailure&) const = default;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthSuccess, AuthFailure>;

} // namespace fenx
