#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The date format of the user interface.
namespace fenx::DateParser {

// "yyyy年MM月dd日": four-digit year, two-digit month and day. An invalid date gives "".
QString commonDate2Str(const QDate& date);
// The local calendar date of the moment.
QString commonDate2Str(const QDateTime& moment);

} // namespace fenx::DateParser
