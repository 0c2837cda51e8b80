/*
 * Formats dates for display; a moment is first converted to local time, which can change its day.
 */
#include "util/DateParser.h"

namespace fenx::DateParser {

QString commonDate2Str(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString commonDate2Str(const QDateTime& moment)
{
    return commonDate2Str(moment.toLocalTime().date());
}

} // namespace fenx::DateParser
