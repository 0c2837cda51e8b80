#include "util/Version.h"

#include <QStringList>
#include <array>

namespace fenx {

namespace {

std::array<qint64, 3> versionParts(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 3)
        throw VersionFormatError("version has fewer than three parts: " + version.toStdString());
    std::array<qint64, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok)
            throw VersionFormatError("version part is not a number: " + version.toStdString());
    }
    return numbers;
}

} // namespace

bool checkVersion(const QString& a, const QString& b)
{
    const auto x = versionParts(a);
    const auto y = versionParts(b);
    if (x[0] < y[0])
        return true;
    if (x[0] != y[0])
        return false;
    if (x[1] < y[1])
        return true;
    if (x[1] != y[1])
        return false;
    return x[2] < y[2];
}

} // namespace fenx
