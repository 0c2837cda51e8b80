#pragma once

#include <QByteArray>

namespace localservice {

// Compares a secret a client sent with the expected one, in a time that does not tell where they
// first differ.
inline bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace localservice
