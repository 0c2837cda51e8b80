#pragma once

#include <QString>

// The phone-number and password rules of the sign-in forms. Each holds only when the whole text
// matches; a trailing line break does not slip through.
namespace fenx::Checker {

// Eleven digits with a mainland-China mobile prefix, no country prefix.
bool isPhone(const QString& text);
// At least one letter and one digit, and nothing but letters, digits and ! @ # $ % ^ & * .
bool isPwd(const QString& text);

} // namespace fenx::Checker
