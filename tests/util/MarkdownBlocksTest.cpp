#include "util/MarkdownBlocks.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

// One line per block: "html" or "code[<language>] <code>".
std::string describe(const std::vector<MarkdownBlock>& blocks)
{
    std::string out;
    for (const MarkdownBlock& block : blocks) {
        if (block.kind == MarkdownBlock::Kind::html)
            out += "html\n";
        else
            out += "code[" + block.language.toStdString() + "] " + block.code.toStdString() + "\n";
    }
    return out;
}

} // namespace

TEST(MarkdownBlocks, CutsTheTextAtTopLevelCodeBlocks)
{
    // Only the first word after the fence becomes the language, so "python extra" gives python,
    // and blank lines at the end of the code are dropped. Only top-level code is cut out: a fence
    // inside a list item stays in the HTML around it.
    const struct {
        const char* name;
        QString markdown;
        std::string blocks;
    } cases[] = {
        {"text, fenced code, text", "intro\n\n```python extra\nprint(1)\n\n\n```\nafter",
         "html\ncode[python] print(1)\nhtml\n"},
        {"consecutive text blocks form one run", "# t\n\npara\n\n- a\n- b\n\n> q", "html\n"},
        {"untagged fence and indented code", "```\nplain\n```\n\n    indented\n",
         "code[] plain\ncode[] indented\n"},
        {"code inside a list stays in the text", "- item\n\n  ```\n  inner\n  ```\n", "html\n"},
        {"unclosed fence runs to the end", "```js\nlet a\nlet b", "code[js] let a\nlet b\n"},
        {"empty text", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(parseMarkdownBlocks(c.markdown)), c.blocks) << c.name;
}

TEST(MarkdownBlocks, AdaptsTheHtmlToWhatRichTextShowsAndLoadsNothing)
{
    // Each row pairs text that must appear with markup that must not, so a replacement that left
    // the old tag beside the new one would fail too.
    const struct {
        const char* name;
        QString markdown;
        QString contains;
        QString absent;
    } cases[] = {
        {"a picture shows its alternative text", "see ![the logo](https://x.org/a.png \"t\")", "see the logo",
         "<img"},
        {"raw HTML is left out", "<img src=\"https://x.org/b.png\">\n\n<script>alert(1)</script>",
         "raw HTML omitted", "<script"},
        {"struck text", "~~old~~", "<s>old</s>", "<del>"},
        {"ticked and open boxes", "- [x] done\n- [ ] todo", "☑ done", "<input"},
        {"tables get borders", "| a |\n|---|\n| 1 |", "<table border=\"1\"", "<table>"},
    };
    for (const auto& c : cases) {
        const auto blocks = parseMarkdownBlocks(c.markdown);
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        EXPECT_TRUE(blocks[0].html.contains(c.contains)) << c.name << ": " << blocks[0].html.toStdString();
        EXPECT_FALSE(blocks[0].html.contains(c.absent)) << c.name << ": " << blocks[0].html.toStdString();
    }
}

TEST(MarkdownBlocks, RawHtmlCanBeShownAsTheTextItIs)
{
    const struct {
        const char* name;
        QString markdown;
        QString contains;
        QString absent;
    } cases[] = {
        {"an inline tag", "<b>bold</b> text", "<p>&lt;b&gt;bold&lt;/b&gt; text</p>", "<b>"},
        {"a script block", "<script>alert(1)</script>", "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>",
         "<script"},
        {"a block keeps its lines", "<div>\nline\n</div>", "&lt;div&gt;<br />\nline<br />\n&lt;/div&gt;",
         "<div"},
        {"a picture in a list", "- <img src=x onerror=y>", "<li>&lt;img src=x onerror=y&gt;</li>", "<img"},
        {"a comment", "a <!-- note --> b", "a &lt;!-- note --&gt; b", "omitted"},
    };
    for (const auto& c : cases) {
        const auto blocks = parseMarkdownBlocks(c.markdown, RawHtml::shownAsText);
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        EXPECT_TRUE(blocks[0].html.contains(c.contains)) << c.name << ": " << blocks[0].html.toStdString();
        EXPECT_FALSE(blocks[0].html.contains(c.absent)) << c.name << ": " << blocks[0].html.toStdString();
    }
}

TEST(MarkdownBlocks, ALongTextIsShownInSeveralRunsKeepingEveryParagraph)
{
    QString markdown;
    for (int i = 0; i < 2000; ++i)
        markdown += QStringLiteral("paragraph %1\n\n").arg(i);
    const auto blocks = parseMarkdownBlocks(markdown);
    ASSERT_GT(blocks.size(), 1u);
    QString html;
    for (const MarkdownBlock& block : blocks) {
        EXPECT_EQ(block.kind, MarkdownBlock::Kind::html);
        html += block.html;
    }
    // Counted over the joined blocks: fewer than 2000 would mean a paragraph lost at a cut, more
    // would mean one split or repeated.
    EXPECT_EQ(html.count(QStringLiteral("<p>")), 2000);
    EXPECT_TRUE(html.contains(QStringLiteral("paragraph 1999")));
}

// Addresses become links while that costs little; a text built to make the library's address look-ahead
// quadratic keeps them as text and is still shown whole.
TEST(MarkdownBlocks, BareAddressesAreLinkedUnlessTheLookAheadWouldBeQuadratic)
{
    QByteArray hostile;
    for (int i = 0; i < 30000; ++i)
        hostile += QByteArray(32, '8') + '@';
    QByteArray hostileWww;
    for (int i = 0; i < 30000; ++i)
        hostileWww += "www._";
    const struct {
        const char* why;
        QByteArray text;
        bool affordable;
    } cases[] = {
        {"an answer with addresses", "mail zu@fenx.local or see www.fenx.local and https://fenx.local/a",
         true},
        {"a long answer of ordinary words", QByteArray(2'000'000, 'a').replace(8, 1, " "), true},
        {"a run of addresses", hostile, false},
        {"a run of www", hostileWww, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autolinksAffordable(c.text), c.affordable) << c.why;

    const std::vector<MarkdownBlock> linked = parseMarkdownBlocks(QString::fromUtf8(cases[0].text));
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_TRUE(linked[0].html.contains(QStringLiteral("<a href=\"mailto:zu@fenx.local\"")));
    EXPECT_TRUE(linked[0].html.contains(QStringLiteral("<a href=\"http://www.fenx.local\"")));

    const std::vector<MarkdownBlock> plain = parseMarkdownBlocks(QString::fromUtf8(hostile));
    ASSERT_FALSE(plain.empty());
    EXPECT_FALSE(plain[0].html.contains(QStringLiteral("<a ")));
    EXPECT_TRUE(plain[0].html.contains(QString::fromUtf8(QByteArray(32, '8') + '@' + QByteArray(32, '8'))));
}
