/*
 * Feeds markdown strings to MarkdownShow and MarkdownWidget, then inspects the child labels, code
 * views and scroll bar that result, with no comparison of rendered pixels. MarkdownShow builds its
 * blocks as the view comes near them, so tests on long input must first scroll, wait, or do both
 * before they look for a block. The helpers do that driving and translate between viewport and
 * column coordinates. A running QApplication is needed, because the tests create widgets,
 * dereference qApp and use the clipboard.
 */
#include "support/SchemeGuard.h"
#include "ui/kit/Theme.h"
#include "ui/markdown/CodeHighlightView.h"
#include "ui/markdown/CodeTheme.h"
#include "ui/markdown/MarkdownShow.h"
#include "ui/markdown/MarkdownWidget.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

using namespace fenx::ui;

namespace {

// The rich-text views of the markdown body (not the code blocks).
QList<QLabel*> textLabels(QWidget* root)
{
    // The result is in findChildren order, which need not be reading order; callers that care
    // about position compare geometry.
    QList<QLabel*> labels;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Every label found is a descendant of root, so parentWidget() is not null here.
        if (label->parentWidget()->objectName() == QLatin1String("markdownBody") &&
            label->objectName() != QLatin1String("markdownCode"))
            labels << label;
    }
    return labels;
}

// Reads the view from the top to the end a view at a time, which builds every block on the way.
void readThrough(MarkdownShow& view)
{
    // The maximum is read again at each step because blocks built on the way can change the
    // column's height. The step cap ends the loop if the bar stops advancing.
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(0);
    for (int step = 0; step < 10000 && bar->value() < bar->maximum(); ++step)
        bar->setValue(bar->value() + view.viewport()->height());
}

// Lets the view build the blocks around it, as it does between frames.
bool settle(MarkdownShow& view)
{
    // qWaitFor runs the event loop until the condition holds and returns false on timeout, so
    // callers must assert the result.
    return QTest::qWaitFor([&view] { return !view.buildingAhead(); });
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
    EXPECT_FALSE(labels[0]->textInteractionFlags() & Qt::LinksAccessibleByMouse) << "links are inert";
}

// An open page takes the colours of a new scheme at once: the code blocks and the inline code of the
// paragraphs already built.
TEST(MarkdownShow, BuiltBlocksFollowAChangeOfScheme)
{
    const fenx::test::SchemeGuard scheme;
    MarkdownShow view(QStringLiteral("call `run()` first\n\n```python\nrun()\n```"));
    const auto codes = view.findChildren<CodeHighlightView*>();
    const auto labels = textLabels(view.widget());
    ASSERT_EQ(codes.size(), 1);
    ASSERT_EQ(labels.size(), 1);
    // The paragraph carries its colour inside its HTML, so the test searches for the colour's name
    // there, while a code view reports its colour directly. The later check that the light name is
    // gone requires the two schemes to use different colours.
    const QString lightCode = CodeTheme::light().rootForeground().name();
    const QString darkCode = CodeTheme::dark().rootForeground().name();
    EXPECT_EQ(codes[0]->rootForeground(), CodeTheme::light().rootForeground());
    EXPECT_TRUE(labels[0]->text().contains(lightCode));

    // No events are processed between this call and the checks, so the new colours must be in
    // place when it returns.
    theme::setScheme(*qApp, theme::Scheme::Dark);
    EXPECT_EQ(codes[0]->rootForeground(), CodeTheme::dark().rootForeground());
    EXPECT_TRUE(labels[0]->text().contains(darkCode));
    EXPECT_FALSE(labels[0]->text().contains(lightCode));
    EXPECT_TRUE(labels[0]->text().contains(QStringLiteral("run()")));
}

TEST(MarkdownShow, UntaggedBlocksAreCodeViewsWithoutLanguage)
{
    // One block is fenced with no language tag, the other is made by a four-space indent, which
    // must not remain in its source.
    MarkdownShow view(QStringLiteral("```\nplain\n```\n\n    indented\n"));
    const auto codes = view.findChildren<CodeHighlightView*>();
    ASSERT_EQ(codes.size(), 2);
    EXPECT_TRUE(codes[0]->language().isEmpty());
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
    // The labels are joined so that the checks don't depend on how the blocks are divided among
    // them.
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
    // A section is about 700 characters, so 204800 characters take about 295 sections. One in four
    // adds a code block, some 74 in all, well over the 50 expected below.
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
    readThrough(view);
    EXPECT_EQ(view.builtBlockCount(), view.blockCount());
    // Counts widgets that exist at the same time, so blocks already scrolled past must have been
    // kept.
    EXPECT_GT(view.findChildren<CodeHighlightView*>().size(), 50);
}

namespace {

// Moves the view to the end until it stays there; returns whether it did.
bool scrollToEnd(MarkdownShow& view)
{
    // Arriving at the end can build blocks and move the end. If the maximum was 1000 and becomes
    // 1200 on arrival, the comparison fails and another pass goes to 1200.
    QScrollBar* bar = view.verticalScrollBar();
    for (int step = 0; step < 100; ++step) {
        const int end = bar->maximum();
        bar->setValue(end);
        if (bar->value() == end && bar->maximum() == end)
            return true;
    }
    return false;
}

// The block of the column at a point of the view.
QWidget* blockAt(MarkdownShow& view, QPoint inViewport)
{
    // childAt expects column coordinates and returns the deepest widget, such as a label inside a
    // code block, so the loop climbs to the column's direct child. The result is null where no
    // block lies.
    QWidget* column = view.widget();
    QWidget* hit = column->childAt(column->mapFrom(view.viewport(), inViewport));
    while (hit && hit->parentWidget() != column)
        hit = hit->parentWidget();
    return hit;
}

QString shownText(const QLabel* label)
{
    // Plain text is returned untouched, since parsing it as HTML would swallow any tags it shows
    // literally.
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

TEST(MarkdownShow, ALongAnswerIsBuiltAsItIsScrolledAndTheViewKeepsItsPlace)
{
    QString markdown;
    // The first arg fills both %1 places and the second fills %2 with 0 to 6 repeats, so
    // paragraphs differ in length. Each round adds a paragraph and a code block: 600 rounds give
    // 1200 blocks.
    for (int i = 0; i < 600; ++i)
        markdown += QStringLiteral("第 %1 段：说明文字，长短不一。%2\n\n```python\nprint(%1)\n```\n\n")
                        .arg(i)
                        .arg(QStringLiteral("更多的字。").repeated(i % 7));
    MarkdownShow view(markdown);
    view.resize(600, 800);
    view.show();
    ASSERT_TRUE(settle(view));
    ASSERT_EQ(view.blockCount(), 1200);
    EXPECT_GT(view.builtBlockCount(), 0);
    EXPECT_LT(view.builtBlockCount(), 60) << "only what is near the view is built";

    ASSERT_TRUE(scrollToEnd(view));
    ASSERT_TRUE(settle(view));
    // value(0) yields null for an empty list, in which case the loop doesn't run and the assertion
    // below reports it. The lowest block is found by geometry because child order says nothing
    // certain about position.
    auto* last = qobject_cast<CodeHighlightView*>(view.widget()->findChildren<CodeHighlightView*>().value(0));
    for (CodeHighlightView* code : view.widget()->findChildren<CodeHighlightView*>())
        if (code->geometry().bottom() > last->geometry().bottom())
            last = code;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->source(), QStringLiteral("print(599)"));
    const QRect shown(last->mapTo(view.viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(view.viewport()->rect().contains(shown)) << "the end of the answer is in view";
    EXPECT_LT(view.builtBlockCount(), 120) << "the middle is still unbuilt";

    // Scrolling up builds blocks above the view between frames; what is in view moves only by the
    // scrolled distance.
    QWidget* reading = blockAt(view, QPoint(10, 300));
    ASSERT_NE(reading, nullptr);
    // The place is measured on the block itself, not on the bar, since blocks built above can
    // change which bar value corresponds to the same text.
    const int readingY = reading->mapTo(view.viewport(), QPoint(0, 0)).y();
    const int built = view.builtBlockCount();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() - 300);
    ASSERT_TRUE(settle(view));
    EXPECT_GT(view.builtBlockCount(), built);
    EXPECT_EQ(reading->mapTo(view.viewport(), QPoint(0, 0)).y(), readingY + 300);

    // A narrower view measures again the blocks it shows, so wrapped text does not run into the next.
    view.resize(400, 800);
    // Block geometry is relative to the column, so the visible area is expressed there too, with
    // the bar's value as its top. There is no settle() after the resize: the visible blocks must
    // already fit.
    const QRect inView(QPoint(0, bar->value()), view.viewport()->size());
    int checked = 0;
    for (QWidget* block : view.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!block->geometry().intersects(inView))
            continue;
        // Counted so that the test can't pass by finding no block in view.
        ++checked;
        EXPECT_EQ(block->width(), view.viewport()->width());
        if (block->hasHeightForWidth()) {
            EXPECT_EQ(block->height(), block->heightForWidth(block->width()));
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(MarkdownShow, ACodeBlockCopiesItsExactText)
{
    MarkdownShow view(
        QStringLiteral("看代码：\n\n```cpp\nint main() {\n\treturn 0; // <done> & \"ok\"  x\n}\n```\n"));
    view.resize(600, 400);
    view.show();
    auto* code = view.findChild<CodeHighlightView*>();
    ASSERT_NE(code, nullptr);
    // The tab in the markdown is expected as eight spaces, while the double space, quotes and HTML
    // characters must survive as typed.
    const QString expected = QStringLiteral("int main() {\n        return 0; // <done> & \"ok\"  x\n}");
    ASSERT_EQ(code->source(), expected);
    code->label()->setSelection(0, int(expected.size()));
    // Emptied first so that earlier clipboard content can't satisfy the check.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(code->label(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST(MarkdownShow, OutsideTextIsBounded)
{
    // Raw HTML in an answer reads as what it is and is never interpreted.
    MarkdownShow html(QStringLiteral("<b>bold</b> and <img src=\"x\" onerror=\"alert(1)\">\n\n"
                                     "<script>alert(1)</script>\n"));
    const auto labels = textLabels(html.widget());
    // The paragraph and the script block share one label, hence the single line break between them
    // in the expected text.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(
        shownText(labels[0]).trimmed().toStdString(),
        QStringLiteral("<b>bold</b> and <img src=\"x\" onerror=\"alert(1)\">\n<script>alert(1)</script>")
            .toStdString());

    // A paragraph too large to lay out at once shows its source as plain text, in runs that join up; the
    // heading before it is still rendered.
    const QString line = QStringLiteral("字😀").repeated(20000);
    MarkdownShow huge(QStringLiteral("# 标题\n\n") + line + QStringLiteral("\n\n后记"));
    huge.resize(600, 800);
    huge.show();
    readThrough(huge);
    auto runs = textLabels(huge.widget());
    // Runs are put in top-to-bottom order before joining, as the comparison depends on it.
    std::sort(runs.begin(), runs.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    QString joined;
    for (QLabel* label : runs)
        if (label->textFormat() == Qt::PlainText)
            joined += label->text();
    // The heading and the closing paragraph account for two blocks, so more than three means the
    // long line was split into at least two runs.
    EXPECT_GT(huge.blockCount(), 3);
    EXPECT_EQ(joined, line);
    EXPECT_EQ(runs.value(0)->textFormat(), Qt::RichText);

    // Past the bound, the rest of the answer is plain text.
    QString markdown = QStringLiteral("# 标题\n\n");
    // Stops just past the bound; the 300 further paragraphs of 10 characters put the ending some
    // 3000 characters deeper into the plain part.
    while (markdown.size() < MarkdownShow::kMaxRenderedCharacters)
        markdown += QStringLiteral("一段普通的文字。\n\n");
    markdown += QStringLiteral("一段普通的文字。\n\n").repeated(300) + QStringLiteral("**末尾** <i>x</i>");
    MarkdownShow view(markdown);
    view.resize(600, 800);
    view.show();
    ASSERT_TRUE(scrollToEnd(view));
    auto* tail = qobject_cast<QLabel*>(view.widget()->findChildren<QLabel*>().value(0));
    for (QLabel* label : textLabels(view.widget()))
        if (label->geometry().bottom() > tail->geometry().bottom())
            tail = label;
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->textFormat(), Qt::PlainText);
    // The leading line break shows that the ending shares its label with the plain text before it.
    EXPECT_TRUE(tail->text().endsWith(QStringLiteral("\n**末尾** <i>x</i>")))
        << "markdown and HTML as written";
    EXPECT_TRUE(tail->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(MarkdownWidget, ColoursCodeAndKeepsTextInert)
{
    MarkdownWidget view(
        QStringLiteral("# Title\n\nSee ![p](https://x.org/p.png).\n\n```\nfinal x = 1;\n```\n"));
    const auto code = view.findChild<QLabel*>(QStringLiteral("markdownCode"));
    ASSERT_NE(code, nullptr);
    // The fence names no language, yet its keyword is expected to be coloured.
    EXPECT_TRUE(code->text().contains(QStringLiteral("#e47df6"))) << "keyword colour";
    // Compared as a whole, so even text selection is ruled out, unlike in MarkdownShow.
    EXPECT_EQ(code->textInteractionFlags(), Qt::NoTextInteraction);

    const auto labels = textLabels(&view);
    // The heading and the paragraph are expected in a single label.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_TRUE(labels[0]->text().contains(QStringLiteral("href=\"https://x.org/p.png?raw=true\"")))
        << "the picture became a link";
    EXPECT_EQ(view.layout()->contentsMargins(), QMargins(5, 5, 5, 5));
}
