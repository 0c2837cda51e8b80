/*
 * Expands a table of page shapes into HTML texts and checks that HtmlDocument::parse accepts or
 * refuses each one as the table says. The parse counter, read before and after, tells a page
 * refused up front from one that was parsed and then dropped.
 */
#include "autocode/HtmlBounds.h"
#include "AutoCodeTestSupport.h"
#include "support/GumboTreeDepth.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

// A page of tests/data/autocode/html_shapes.tsv.
struct Shape {
    bool parsed = false;
    QString what;
    QString page;
};

QList<Shape> shapes()
{
    QList<Shape> shapes;
    const QStringList lines = QString::fromUtf8(test::dataFile(QStringLiteral("autocode/html_shapes.tsv")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // A malformed row fails the test but does not stop the remaining rows from being read.
        if (fields.size() != 6) {
            ADD_FAILURE() << "not six fields: " << line.toStdString();
            continue;
        }
        Shape shape{fields[0] == u"parsed", fields[1], fields[2]};
        const int count = fields[4].toInt();
        // Repeats the fourth field, putting the round's index in place of each @: a field of "a@"
        // with a count of 3 adds "a0a1a2". A count that is not a number reads as 0 and adds
        // nothing.
        for (int i = 0; i < count; ++i)
            shape.page += QString(fields[3]).replace(u'@', QString::number(i));
        shape.page += fields[5];
        shapes.append(shape);
    }
    return shapes;
}


TEST(HtmlBounds, PagesWithinTheBoundsAreParsedOthersNeverReachTheParser)
{
    const QList<Shape> cases = shapes();
    // Without this, a table with no usable rows would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(cases.isEmpty());
    for (const Shape& shape : cases) {
        SCOPED_TRACE(shape.what.toStdString());
        const qint64 before = HtmlDocument::parseCount();
        const auto document = HtmlDocument::parse(shape.page);
        if (shape.parsed) {
            ASSERT_TRUE(document);
            EXPECT_EQ(HtmlDocument::parseCount(), before + 1);
            // What the bound promises: the tree stays shallow enough for gumbo's recursive free.
            EXPECT_LE(test::gumboTreeDepth(document->document()), 2 * kMaxHtmlDepth + 8);
        } else {
            EXPECT_FALSE(document);
            EXPECT_EQ(HtmlDocument::parseCount(), before);
        }
    }
}

} // namespace
} // namespace fenx
