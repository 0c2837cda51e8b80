/*
 * Checks that commonDate2Str pads month and day to two digits, and that a QDateTime gives its date
 * without the time.
 */
#include "util/DateParser.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(DateParser, WritesYearMonthDayWithLeadingZeros)
{
    EXPECT_EQ(DateParser::commonDate2Str(QDate(2023, 5, 7)), QStringLiteral("2023年05月07日"));
    EXPECT_EQ(DateParser::commonDate2Str(QDate(2024, 12, 31)), QStringLiteral("2024年12月31日"));
    EXPECT_EQ(DateParser::commonDate2Str(QDateTime(QDate(2023, 1, 2), QTime(12, 0))),
              QStringLiteral("2023年01月02日"));
}
