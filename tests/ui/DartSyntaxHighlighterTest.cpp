/*
 * Checks syntax colouring from the default style table through the scanner to the entry point that
 * first undoes escaped angle brackets. The scanner returns runs in text order and puts whatever no
 * span covers into the base style, so the joined runs give the scanned text back. Most
 * expectations take their formats from defaultStyle(), and one test alone pins the actual colour
 * values.
 */
#include "ui/markdown/DartSyntaxHighlighter.h"
#include "ui/markdown/Highlighter.h"

#include <gtest/gtest.h>

using namespace fenx::ui;

TEST(DartSyntaxHighlighter, FormatsGapsInTheBaseStyleAndSpansInTheirKindsStyle)
{
    const auto style = SyntaxHighlighterStyle::defaultStyle();
    const StyledText runs = DartSyntaxHighlighter().format(QStringLiteral("a = 1 // c"));
    // The plain name gets no span, so it merges with the space after it into one base run "a ".
    // The later single spaces are gaps between two styled spans.
    const QStringList texts = {"a ", "=", " ", "1", " ", "// c"};
    const std::vector<QTextCharFormat> formats = {style.baseStyle, style.punctuationStyle,
                                                  style.baseStyle, style.numberStyle,
                                                  style.baseStyle, style.commentStyle};
    ASSERT_EQ(runs.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(runs[i].text, texts[i]);
        EXPECT_EQ(runs[i].format, formats[size_t(i)]) << i;
    }
}

TEST(DartSyntaxHighlighter, KeepsTheTextWholeAndTheRestUnstyled)
{
    const auto style = SyntaxHighlighterStyle::defaultStyle();
    const StyledText unformatted = DartSyntaxHighlighter().format(QStringLiteral("\\"));
    ASSERT_EQ(unformatted.size(), 1);
    EXPECT_EQ(unformatted[0].text, QStringLiteral("\\"));
    EXPECT_EQ(unformatted[0].format, style.baseStyle);

    // Scanning stops at the backslash; the last character stays in the base style.
    const QString source = QStringLiteral("Foo \\ bar");
    const StyledText runs = DartSyntaxHighlighter().format(source);
    EXPECT_EQ(plainText(runs), source);
    // last() needs a non-empty list, so an empty result has to end the test here.
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs.last().text, QStringLiteral("r"));
    EXPECT_EQ(runs.last().format, style.baseStyle);
}

TEST(SyntaxHighlighterStyle, DefaultColours)
{
    const auto s = SyntaxHighlighterStyle::defaultStyle();
    // Base and punctuation share a colour, as do strings and classes, so colour alone cannot tell
    // the two in each pair apart.
    const std::vector<std::pair<QTextCharFormat, QRgb>> expected = {
        {s.baseStyle, 0xD4D4D4},     {s.numberStyle, 0x1565C0},   {s.commentStyle, 0x7C7E78},
        {s.reservedStyle, 0xE47DF6}, {s.stringStyle, 0x96BE76},   {s.punctuationStyle, 0xD4D4D4},
        {s.classStyle, 0x96BE76},    {s.constantStyle, 0x795548},
    };
    for (const auto& [format, rgb] : expected)
        EXPECT_EQ(format.foreground().color(), QColor(rgb));
}

TEST(Highlighter, UnescapesAngleBracketsBeforeColouring)
{
    const StyledText runs = Highlighter::format(QStringLiteral("a &lt;b&gt; c"));
    EXPECT_EQ(plainText(runs), QStringLiteral("a <b> c"));
    const auto style = SyntaxHighlighterStyle::defaultStyle();
    ASSERT_GE(runs.size(), 2);
    // Run 0 is the unstyled "a ", which makes the unescaped bracket run 1. Had the escape
    // survived, this run could not be "<".
    EXPECT_EQ(runs[1].text, QStringLiteral("<"));
    EXPECT_EQ(runs[1].format, style.punctuationStyle);
}
