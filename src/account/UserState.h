#pragma once

#include "chat/PrivateEndpoint.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

struct AuthResult;

enum class KeyStatus {
    empty,    // no key
    checking, // a new private key is being tried; the value still holds the key in use, if any
    success,  // just tried or fetched, working
    error,    // a new private key was refused; the value still holds the key in use, if any
    exist,    // read back from the preference store, untried
};

// The value is only ever a key (or empty): it is what a request sends, so a refusal's message, which
// the notice shows, never takes its place.
struct AiKeyState {
    KeyStatus status = KeyStatus::empty;
    QString value;
    bool hasKey() const { return !value.isEmpty(); }
    bool operator==(const AiKeyState&) const = default;
};

// The signed-in user as the screens show it.
struct UserPerformance {
    QString username;
    QString userId;
    QString phone;
    QString avatar;
    qint64 coin = 0;    // daily free balance
    qint64 coinVip = 0; // permanent balance
    bool enableGPT4 = false;

    nlohmann::ordered_json toJson() const;
    bool operator==(const UserPerformance&) const = default;
};

// What the application knows about the current user: visitor (no performance) or signed in, the
// private and the service key with the private key's endpoint, and the chat switches. Neither keys nor
// the endpoint enter the stored switch record.
struct UserState {
    AiKeyState aiKeyState;
    AiKeyState serverKeyState; // always empty for a visitor
    // Where the private key goes and the model asked there, changed with the key when its check passes.
    PrivateEndpoint privateEndpoint;
    bool useContext = false;
    bool useNet = false;
    bool useGPT4 = false;
    bool useApp = false;
    bool usePrivateKey = false;
    std::optional<UserPerformance> performance; // set exactly for a signed-in user

    bool isVisitor() const { return !performance.has_value(); }
    // The empty visitor state: no keys, every switch off.
    static UserState visitor() { return {}; }
    static UserState signedIn(UserPerformance performance);
    // The signed-in state a fresh sign-in starts from: the account's name, id, phone, avatar and
    // balances, no keys, every switch off.
    static UserState fromAuthResult(const AuthResult& result);

    // The switch record stored under "save-user-config-key".
    nlohmann::ordered_json switchRecord() const;

    bool operator==(const UserState&) const = default;
};

} // namespace fenx
