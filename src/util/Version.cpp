/*
 * Turns dotted versions into three numbers and orders two of them, passing on unreadable text as
 * no answer.
 */
#include "util/Version.h"

#include <QStringList>

namespace fenx {

std::optional<VersionNumbers> parseVersion(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return std::nullopt;
    VersionNumbers numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

std::optional<bool> checkVersion(const QString& a, const QString& b)
{
    const auto x = parseVersion(a);
    const auto y = parseVersion(b);
    if (!x || !y)
        return std::nullopt;
    // std::array compares element by element, so 1.9.9 is below 1.10.0, and equal versions give
    // false.
    return *x < *y;
}

} // namespace fenx
