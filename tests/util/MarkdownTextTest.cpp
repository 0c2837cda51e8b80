/*
 * Checks two rewrites of Markdown text: one puts code fences on lines of their own, the other
 * turns pictures into links.
 */
#include "util/MarkdownText.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(MarkdownText, FencesAlwaysStartOnTheirOwnLine)
{
    // A line break is added even where the fence already starts a line, hence the blank line
    // before the closing one.
    EXPECT_EQ(fixCodeFences(QStringLiteral("a sentence```python\nprint(1)\n```")),
              QStringLiteral("a sentence\n```python\nprint(1)\n\n```"));
    EXPECT_EQ(fixCodeFences(QStringLiteral("no fence")), QStringLiteral("no fence"));
    // Four backticks count as one fence and get a single break.
    EXPECT_EQ(fixCodeFences(QStringLiteral("````")), QStringLiteral("\n````"));
}

TEST(MarkdownText, RewritesPictures)
{
    // An address here starts with http or https. Without one, a Markdown picture is removed,
    // leaving the spaces on both sides, while an HTML picture stays as written.
    const struct {
        const char* name;
        QString in;
        QString out;
    } cases[] = {
        {"markdown picture with an address becomes a link around it", "see ![logo](https://x.org/a.png) here",
         "see [![logo](https://x.org/a.png?raw=true)](https://x.org/a.png?raw=true) here"},
        {"svg pictures stay", "![b](https://x.org/b.svg)", "![b](https://x.org/b.svg)"},
        {"pictures without an address go", "a ![c](local/c.png) b", "a  b"},
        {"html picture with an address", "<img src=\"https://x.org/d.png\" width=\"10\">",
         "[![](https://x.org/d.png?raw=true)](https://x.org/d.png?raw=true)"},
        {"html picture in single quotes, self-closing", "<img src='http://x.org/e.png'/>",
         "[![](http://x.org/e.png?raw=true)](http://x.org/e.png?raw=true)"},
        {"html picture without an address stays", "<img src=\"f.png\">", "<img src=\"f.png\">"},
        {"plain text stays", "no pictures (here)", "no pictures (here)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rewritePictures(c.in), c.out) << c.name;
}
