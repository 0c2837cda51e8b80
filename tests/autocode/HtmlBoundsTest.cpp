#include "autocode/HtmlBounds.h"
#include "AutoCodeTestSupport.h"
#include "support/GumboTreeDepth.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

// What the bounds promise: the tree stays shallow enough for gumbo's recursive free.
constexpr int kPromisedDepth = 2 * kMaxHtmlDepth + 8;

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

// How deep gumbo nests a page it is given without the bounds.
int unboundedDepth(const QByteArray& page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    const int depth = test::gumboTreeDepth(output->document);
    gumbo_destroy_output(&options, output);
    return depth;
}

TEST(HtmlBounds, PagesWithinTheBoundsAreParsedOthersNeverReachTheParser)
{
    const QList<Shape> cases = shapes();
    ASSERT_FALSE(cases.isEmpty());
    for (const Shape& shape : cases) {
        SCOPED_TRACE(shape.what.toStdString());
        const qint64 before = HtmlDocument::parseCount();
        const auto document = HtmlDocument::parse(shape.page);
        if (shape.parsed) {
            ASSERT_TRUE(document);
            EXPECT_EQ(HtmlDocument::parseCount(), before + 1);
            EXPECT_LE(test::gumboTreeDepth(document->document()), kPromisedDepth);
        } else {
            EXPECT_FALSE(document);
            EXPECT_EQ(HtmlDocument::parseCount(), before);
        }
    }
}

// Pages the fuzzer found nesting past the promise, and their minimised forms, kept among its seeds.
TEST(HtmlBounds, PagesTheFuzzerFoundNestingPastThePromiseAreRefused)
{
    const QStringList pages = {
        // Start tags of rt among broken tags and unknown elements. The scan closed an open rt at the next
        // one; without a ruby in scope the parser nests them.
        QStringLiteral("ruby_texts_among_broken_tags.html"),
        QStringLiteral("ruby_texts_nested.html"),
        // Header cells outside a table among unknown elements. The parser ignores them; the scan kept them
        // and closed everything above one at the next.
        QStringLiteral("table_cells_outside_a_table.md"),
        QStringLiteral("table_cells_outside_a_table_minimised.html"),
    };
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        // As the parser is given it: the fuzzer's bytes pass through a QString on their way.
        const QByteArray page =
            QString::fromUtf8(test::dataFile(QStringLiteral("fuzz/autocode_parse_fuzz/") + name)).toUtf8();
        ASSERT_GT(unboundedDepth(page), kPromisedDepth);
        EXPECT_FALSE(htmlWithinBounds(page));
    }
}

} // namespace
} // namespace fenx
