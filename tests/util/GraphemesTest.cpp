/*
 * Checks that leadingGraphemes counts whole visible characters, so a cut cannot split one.
 */
#include "util/Graphemes.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(Graphemes, LeadingCharactersAreNeverCutInTwo)
{
    // Three emoji tied by two zero-width joiners: 8 UTF-16 units, yet a count of 1 must return
    // them all.
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        qsizetype count;
        QString expected;
    };
    // A count beyond the end returns the whole text.
    const Case cases[] = {
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("ab"), 5, QStringLiteral("ab")},
        {QStringLiteral("ab"), 0, QString()},
        {QStringLiteral("咒语很长"), 2, QStringLiteral("咒语")},
        {family + QStringLiteral("x"), 1, family},
        {QStringLiteral("😀😀"), 1, QStringLiteral("😀")},
        {accented + QStringLiteral("z"), 1, accented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(leadingGraphemes(c.text, c.count), c.expected);
    }
}
