#include "util/Graphemes.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(Graphemes, LeadingCharactersAreNeverCutInTwo)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    // One character longer than the stretch first looked at, and a text far longer than the count.
    const QString heavy = QStringLiteral("e") + QString(200, QChar(0x0301));
    const QString flood = QString(1 << 20, QLatin1Char('a'));
    struct Case {
        QString text;
        qsizetype count;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("ab"), 5, QStringLiteral("ab")},
        {QStringLiteral("ab"), 0, QString()},
        {QStringLiteral("咒语很长"), 2, QStringLiteral("咒语")},
        {family + QStringLiteral("x"), 1, family},
        {QStringLiteral("😀😀"), 1, QStringLiteral("😀")},
        {accented + QStringLiteral("z"), 1, accented},
        {heavy + QStringLiteral("z"), 1, heavy},
        {QStringLiteral("z") + heavy, 2, QStringLiteral("z") + heavy},
        {heavy, 3, heavy},
        {flood, 3, QStringLiteral("aaa")},
        {accented + flood, 2, accented + QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_EQ(leadingGraphemes(c.text, c.count), c.expected);
    }
}
