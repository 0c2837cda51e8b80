/*
 * Splits a platform field into names and looks for an exact, case-sensitive match, with one extra
 * rule for Linux in the text tables.
 */
#include "util/PlatformList.h"

#include <QRegularExpression>
#include <QStringList>

namespace fenx {

namespace {

QStringList platformNames(const QString& platforms)
{
    // Every run of other characters separates, so "macos|android" and "macos, android" both give
    // two names; empty parts are dropped.
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    return platforms.split(separators, Qt::SkipEmptyParts);
}

} // namespace

bool platformListNames(const QString& platforms, const QString& osName)
{
    return platforms == QLatin1String("all") || platformNames(platforms).contains(osName);
}

bool textPlatformListNames(const QString& platforms, const QString& osName)
{
    if (platforms == QLatin1String("all"))
        return true;
    const QStringList names = platformNames(platforms);
    if (names.contains(osName))
        return true;
    return osName == QLatin1String("linux") && names.contains(QLatin1String("macos")) &&
           names.contains(QLatin1String("windows"));
}

} // namespace fenx
