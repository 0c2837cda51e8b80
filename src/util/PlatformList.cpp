/*
 * Splits the field at runs of characters other than ASCII letters and digits, then compares whole
 * parts case-sensitively with osName.
 */
#include "util/PlatformList.h"

#include <QRegularExpression>
#include <QStringList>

namespace fenx {

bool platformListNames(const QString& platforms, const QString& osName)
{
    if (platforms == QLatin1String("all"))
        return true;
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    return platforms.split(separators, Qt::SkipEmptyParts).contains(osName);
}

} // namespace fenx
