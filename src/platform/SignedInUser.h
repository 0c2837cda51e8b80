#pragma once

#include <QString>

namespace fenx {

class AuthBloc;
class UserBloc;
namespace test {
struct SignedInUserSetter;
}

// The signed-in user's values as every layer reads them: the user id (empty for a visitor), the GPT-4
// key in use, and whether questions go with the user's private key and in AutoCode ("dudo") mode.
// Read-only for all but their owners in the account layer, so no stale copy can be written elsewhere:
// `AuthBloc::actFor` writes the id, `UserBloc::useGpt4Key` the GPT-4 key, and `UserBloc::publishUser`
// the two flags from every user state it publishes. Tests below the account layer write through
// tests/support/SignedInUserSetter.h.
class SignedInUser {
public:
    SignedInUser() = default;
    SignedInUser(const SignedInUser&) = delete;
    SignedInUser& operator=(const SignedInUser&) = delete;

    const QString& id() const { return m_id; }
    const QString& gpt4Key() const { return m_gpt4Key; }
    bool usePrivateKey() const { return m_usePrivateKey; }
    bool useAutoCode() const { return m_useAutoCode; }

private:
    friend class AuthBloc;
    friend class UserBloc;
    friend struct test::SignedInUserSetter;

    QString m_id;
    QString m_gpt4Key;
    bool m_usePrivateKey = false;
    bool m_useAutoCode = false;
};

} // namespace fenx
