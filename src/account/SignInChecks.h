#pragma once

#include <QString>
#include <optional>

// The checks the sign-in screens make before they call the backend, each form's in its fixed order:
// the first that fails is what the user is told, and nothing is sent.
namespace fenx::signin {

struct CheckFailure {
    enum class Kind { Warning, Error };
    Kind kind = Kind::Warning;
    QString text;
    bool operator==(const CheckFailure&) const = default;
};

// "登 录" of the password sign-in. The phone rule is not applied here.
struct PasswordSignIn {
    QString phone;
    QString password;
    bool accepted = false; // the agreement line
};
std::optional<CheckFailure> checkPasswordSignIn(const PasswordSignIn& form);

// "立即注册" of the registration page. sentCode is the phone followed by the last code the backend
// sent ("" until one was asked for); the code is looked at only while SMS codes are on.
struct Registration {
    QString phone;
    QString code;
    QString password;
    QString repeated;
    bool accepted = false;
    bool smsEnabled = true;
    QString sentCode;
};
std::optional<CheckFailure> checkRegistration(const Registration& form);

// "确定修改" of the password reset.
struct PasswordReset {
    QString phone;
    QString code;
    QString password;
    QString repeated;
    QString sentCode;
};
std::optional<CheckFailure> checkPasswordReset(const PasswordReset& form);

// The code button of the registration and reset pages: a code is asked for only for a valid phone.
std::optional<CheckFailure> checkCodeRequest(const QString& phone);

// "下一步" of the invitation-code page.
std::optional<CheckFailure> checkInvitationCode(const QString& code);

// What the pages keep of a code the backend sent, to compare the entered one with.
inline QString sentCodeOf(const QString& phone, const QString& code)
{
    return phone + code;
}

} // namespace fenx::signin
