/*
 * Feeds markdown to the two renderers and looks at the widgets they build, since the result is a
 * column of text labels and code blocks and not one document. One renderer yields code views that
 * know their source and language, and its text can be selected. The other puts code into plain
 * labels and allows no interaction at all. Text labels are told from code labels by object name
 * and parent, so renaming those objects breaks the lookup.
 */
#include "ui/markdown/CodeHighlightView.h"
#include "ui/markdown/MarkdownShow.h"
#include "ui/markdown/MarkdownWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx::ui;

namespace {

// The rich-text views of the markdown body (not the code blocks).
QList<QLabel*> textLabels(QWidget* root)
{
    QList<QLabel*> labels;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Only direct children of the body count, so labels nested deeper, such as those inside a
        // code view, are left out.
        if (label->parentWidget()->objectName() == QLatin1String("markdownBody") &&
            label->objectName() != QLatin1String("markdownCode"))
            labels << label;
    }
    return labels;
}

} // namespace

TEST(MarkdownShow, AFenceGluedToASentenceStillOpensACodeBlock)
{
    MarkdownShow view(QStringLiteral("a sentence```python\nprint(1)\n```"));
    const auto codes = view.findChildren<CodeHighlightView*>();
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0]->source(), QStringLiteral("print(1)"));
    EXPECT_EQ(codes[0]->language(), QStringLiteral("python"));

    const auto labels = textLabels(view.widget());
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0]->text().contains(QStringLiteral("a sentence")));
    EXPECT_LT(labels[0]->y(), codes[0]->y()) << "the sentence comes first";
    EXPECT_TRUE(labels[0]->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A link is still written into the HTML, but a click on it must do nothing.
    EXPECT_FALSE(labels[0]->textInteractionFlags() & Qt::LinksAccessibleByMouse) << "links are inert";
}

TEST(MarkdownShow, UntaggedBlocksAreCodeViewsWithoutLanguage)
{
    MarkdownShow view(QStringLiteral("```\nplain\n```\n\n    indented\n"));
    const auto codes = view.findChildren<CodeHighlightView*>();
    ASSERT_EQ(codes.size(), 2);
    EXPECT_TRUE(codes[0]->language().isEmpty());
    // An indented block counts as code just like a fenced one, and the four spaces that mark it
    // are not part of its source.
    EXPECT_EQ(codes[1]->source(), QStringLiteral("indented"));
}

TEST(MarkdownShow, RendersGitHubExtensions)
{
    MarkdownShow view(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\n- [x] done\n- [ ] todo\n\n~~old~~ "
                                     "https://example.org\n\n1. one\n2. two\n\n> quote"));
    view.resize(400, 600);
    view.show();
    const auto labels = textLabels(view.widget());
    ASSERT_FALSE(labels.isEmpty());
    // The labels' texts are joined, so the checks do not depend on how the content is divided
    // among labels.
    QString html;
    for (auto* label : labels)
        html += label->text();
    EXPECT_TRUE(html.contains(QStringLiteral("<table")));
    EXPECT_TRUE(html.contains(QStringLiteral("☑")));
    EXPECT_TRUE(html.contains(QStringLiteral("☐")));
    EXPECT_TRUE(html.contains(QStringLiteral("<s>old</s>")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://example.org\"")));
}

TEST(MarkdownShow, ALongAnswerRenders)
{
    // About 200 KB: prose with lists and a code block every few sections.
    QString markdown;
    // A section has about 690 characters, so 204800 are reached after nearly 300 sections. With a
    // block in every fourth one that makes over 70 code blocks, well above the 50 asked for below.
    for (int i = 0; markdown.size() < 200 * 1024; ++i) {
        markdown +=
            QStringLiteral("## Section %1\n\nSome *text* with `code` and a [link](https://x.org). ").arg(i) +
            QStringLiteral("More words to read. ").repeated(30) + QStringLiteral("\n\n- item\n- item\n\n");
        if (i % 4 == 0)
            markdown += QStringLiteral("```cpp\nint main() { return %1; }\n```\n\n").arg(i);
    }
    MarkdownShow view(markdown);
    view.resize(600, 800);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_GT(view.findChildren<CodeHighlightView*>().size(), 50);
}

TEST(MarkdownWidget, ColoursCodeAndKeepsTextInert)
{
    MarkdownWidget view(
        QStringLiteral("# Title\n\nSee ![p](https://x.org/p.png).\n\n```\nfinal x = 1;\n```\n"));
    const auto code = view.findChild<QLabel*>(QStringLiteral("markdownCode"));
    ASSERT_NE(code, nullptr);
    // The fence names no language, and the code has to be coloured all the same.
    EXPECT_TRUE(code->text().contains(QStringLiteral("#e47df6"))) << "keyword colour";
    EXPECT_EQ(code->textInteractionFlags(), Qt::NoTextInteraction);

    const auto labels = textLabels(&view);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textInteractionFlags(), Qt::NoTextInteraction);
    // The image is not loaded: its address becomes the target of a link, with ?raw=true added to
    // it.
    EXPECT_TRUE(labels[0]->text().contains(QStringLiteral("href=\"https://x.org/p.png?raw=true\"")))
        << "the picture became a link";
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins(5, 5, 5, 5));
}
