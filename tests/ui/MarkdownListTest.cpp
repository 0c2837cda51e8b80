/*
 * Tests how answers are laid out as markdown and how the message list lets people use them:
 * copying, selecting, scrolling and opening links. The first tests build MarkdownItemText directly
 * and pass each layout to the next, as a streamed answer does; the later ones drive a real list
 * with mouse and key events. The fixture replaces clipboard, notifier and URL opener with
 * recorders, so the effect of an event is read from them. Points are worked out in an item's text
 * coordinates and then moved into the viewport.
 */
#include "support/ContextGuard.h"
#include "support/FakeHost.h"
#include "support/RecordingNotifier.h"
#include "ui/chat/CodeBlockText.h"
#include "ui/chat/ListHostWiring.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/RichBlockText.h"
#include "ui/kit/DisplaySettings.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

// The list's fonts on desktop (made once the application exists).
const ItemStyle& style()
{
    static const ItemStyle standard = ItemStyle::standard(false);
    return standard;
}

// Taken from the list's own style, so text laid out directly has the fonts the list would use.
MarkdownItemText::Fonts fonts()
{
    return {style().text, style().code, style().button};
}

// The number makes each line different, so a line layout reused for the wrong line could not pass
// unnoticed as equal text.
QString numberedCode(int lines)
{
    QString code;
    for (int i = 0; i < lines; ++i)
        code += QStringLiteral("value_%1 = compute(%1)  # step %1\n").arg(i);
    return code;
}

// Reads the full range through the body's own text access, which yields the shown text and not the
// markdown source.
QString wholeText(const TextBody& body)
{
    return body.textBetween({0, body.length()});
}

// An answer streamed in small pieces ends laid out exactly as the whole answer laid out at once, while
// on the way every block before the last keeps its laid-out object and a growing code block colours
// only its new lines.
TEST(MarkdownItemText, AStreamedAnswerGrowsOnlyAtItsTail)
{
    const QString answer =
        QStringLiteral("# 标题\n\n第一段，**加粗**和`代码`。\n\n- 一\n- 二\n\n```python\n") +
        numberedCode(40) + QStringLiteral("```\n\n最后一段 [链接](https://example.com)。\n");
    std::unique_ptr<MarkdownItemText> earlier;
    int piecesInCode = 0;
    // Running to size + 7 makes the last step reach the end whatever the length: for 100
    // characters the steps end 91, 98, 105, and left(105) returns the whole text.
    for (qsizetype shown = 7; shown < answer.size() + 7; shown += 7) {
        const QString text = answer.left(shown);
        // The previous layout is handed over to be taken up again and must stay alive until this
        // one is built and compared; it is replaced at the end of the step. The last argument says
        // that more text is coming.
        auto now = std::make_unique<MarkdownItemText>(text, fonts(), 500, earlier.get(), true);
        if (earlier) {
            // Stops before the last block, whose meaning more text can still change. Comparing
            // pointers shows that the earlier blocks were taken over and not built again with
            // equal content.
            for (int i = 0; i + 1 < earlier->blockCount(); ++i)
                ASSERT_EQ(now->block(i).body.get(), earlier->block(i).body.get())
                    << "block " << i << " at " << shown;
            const int last = earlier->blockCount() - 1;
            const CodeBlockText* before = last >= 0 ? earlier->codeBlock(last) : nullptr;
            const CodeBlockText* after =
                last >= 0 && last < now->blockCount() ? now->codeBlock(last) : nullptr;
            // While the code block is the last, still growing.
            if (before && after && before->lineCount() > 12 && last == now->blockCount() - 1) {
                ++piecesInCode;
                // The bound is the lines added plus 9, however long the block is. A piece of 7
                // characters adds at most one line of this code, so no more than 10 lines are
                // coloured again even when there are nearly 40.
                EXPECT_LE(after->highlightedLines(), after->lineCount() - before->lineCount() + 9);
                // The last line is left out because the previous piece may have cut it in the
                // middle.
                for (int line = 0; line + 1 < before->lineCount(); ++line)
                    ASSERT_EQ(after->lineLayout(line), before->lineLayout(line)) << "line " << line;
            }
        }
        earlier = std::move(now);
    }
    // Makes sure that the branch above was really taken. Some 27 lines of about 34 characters, in
    // steps of 7, give roughly 130 pieces.
    EXPECT_GT(piecesInCode, 50);

    // Once complete, the piecewise colouring is replaced by a whole one, and the result is the fresh one.
    const MarkdownItemText done(answer, fonts(), 500, earlier.get(), false);
    const MarkdownItemText fresh(answer, fonts(), 500);
    ASSERT_EQ(done.blockCount(), fresh.blockCount());
    for (int i = 0; i < done.blockCount(); ++i) {
        EXPECT_EQ(done.block(i).kind, fresh.block(i).kind) << i;
        EXPECT_EQ(done.block(i).body->height(), fresh.block(i).body->height()) << i;
        if (const CodeBlockText* code = done.codeBlock(i)) {
            EXPECT_FALSE(code->piecewise());
        }
    }
    EXPECT_EQ(wholeText(done), wholeText(fresh));
    EXPECT_EQ(done.height(), fresh.height());
}

// What the list shows of markdown: the text without its marks, markup of the answer as written, code
// exactly, and the rest of an answer over the bound as plain text.
TEST(MarkdownItemText, ShowsMarkdownAndKeepsMarkupAsText)
{
    // Blocks, list items and table cells are each separated by one line break, and list numbers
    // are not part of the text. The last case opens its fence right behind a text and keeps the
    // tab in the code.
    const struct {
        const char* name;
        QString markdown;
        QString shown;
    } cases[] = {
        {"emphasis and inline code", QStringLiteral("**粗** *斜* `x<1`"), QStringLiteral("粗 斜 x<1")},
        {"heading and paragraph", QStringLiteral("## 小标题\n正文"), QStringLiteral("小标题\n正文")},
        {"list", QStringLiteral("1. 甲\n2. 乙"), QStringLiteral("甲\n乙")},
        {"quote", QStringLiteral("> 引用的话"), QStringLiteral("引用的话")},
        {"table", QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |"), QStringLiteral("a\nb\n1\n2")},
        {"inline markup", QStringLiteral("<b>粗</b> 与 <script>alert(1)</script>"),
         QStringLiteral("<b>粗</b> 与 <script>alert(1)</script>")},
        {"a markup block", QStringLiteral("<img src=\"x.png\" onerror=\"alert(1)\">\n\n后文"),
         QStringLiteral("<img src=\"x.png\" onerror=\"alert(1)\">\n后文")},
        {"code block", QStringLiteral("前文```js\nif (a < b) {\n\treturn \"<i>\";\n}\n```"),
         QStringLiteral("前文\nif (a < b) {\n\treturn \"<i>\";\n}")},
    };
    for (const auto& c : cases) {
        const MarkdownItemText text(c.markdown, fonts(), 400);
        EXPECT_EQ(wholeText(text), c.shown) << c.name;
    }

    const MarkdownItemText styled(QStringLiteral("**粗**[站点](https://example.com)"), fonts(), 400);
    // The cast holds because the only block here is a paragraph and not code.
    const auto* rich = static_cast<const RichBlockText*>(styled.block(0).body.get());
    const QTextBlock first = rich->document().firstBlock();
    EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // Moves to the second fragment. The bold word and the link differ in format, so they are
    // separate fragments of one block.
    const QTextCharFormat link = (++first.begin()).fragment().charFormat();
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.com"));

    const QString line = QStringLiteral("**第 %1 行**\n");
    QString huge;
    // Each line carries the offset at which it starts, and the loop ends just past the limit. The
    // closing words added afterwards are therefore certain to lie in the unparsed rest.
    while (huge.size() <= MarkdownItemText::kMarkdownLimit)
        huge += line.arg(huge.size());
    huge += QStringLiteral("**尾巴**");
    const MarkdownItemText bounded(huge, fonts(), 400);
    ASSERT_GT(bounded.blockCount(), 1);
    const MarkdownItemText::Block& rest = bounded.block(bounded.blockCount() - 1);
    EXPECT_EQ(rest.kind, MarkdownItemText::Block::Kind::Rest);
    // The stars are still there, which shows that the rest was not read as markdown.
    EXPECT_TRUE(wholeText(*rest.body).endsWith(QStringLiteral("**尾巴**")));
    EXPECT_LE(rest.sourceStart, MarkdownItemText::kMarkdownLimit);
}

// A list wired to recording services. The member order matters: the display settings use the
// context's preferences, and the view is declared last, so it is destroyed before the objects it
// is connected to.
class MarkdownListTest : public ::testing::Test {
protected:
    test::ContextGuard context;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeUrlOpener> opener = std::make_shared<test::FakeUrlOpener>();
    DisplaySettings display{*context.preferences, nullptr};
    MessageListView view{MessageListView::Options{.live = false}};

    MarkdownListTest()
    {
        // The recorders are put in place before the list is connected, so that the connection
        // finds them and not the context's own services.
        context.services.notifier = notifier;
        context.services.platform.clipboard = clipboard;
        context.services.platform.urlOpener = opener;
        connectListToHost(context.services, display, &view);
        view.resize(800, 600);
        view.show();
    }

    // A point of an item's text (text coordinates) in viewport coordinates.
    QPoint atText(int index, const QPointF& inText)
    {
        // The text origin is relative to the item, so the item's top in the viewport is added.
        // That top changes with scrolling, and a point is valid only until the next scroll or
        // layout.
        const ItemLayout* item = view.itemLayout(index);
        return (inText + item->textOrigin + QPointF(0, view.itemRect(index).top())).toPoint();
    }

    void drag(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        // Built by hand so that the event carries the held left button, which tells a drag from a
        // mere hover.
        QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    }

    QString copied()
    {
        // Cleared first, so an empty result means that nothing was copied and not that an older
        // copy was left over.
        clipboard->copied.clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        return clipboard->copied;
    }
};

TEST_F(MarkdownListTest, TheListFollowsThePersonsMarkdownChoice)
{
    EXPECT_FALSE(view.markdown());
    display.setChatMarkdown(true);
    EXPECT_TRUE(view.markdown());

    // A list opened later starts in the stored choice.
    DisplaySettings reloaded{*context.preferences, nullptr};
    MessageListView later{MessageListView::Options{.live = false}};
    // The stored choice reaches the new list through this call alone; the settings are not changed
    // again.
    connectListToHost(context.services, reloaded, &later);
    EXPECT_TRUE(later.markdown());

    display.setChatMarkdown(false);
    EXPECT_FALSE(view.markdown());
}

TEST_F(MarkdownListTest, TheCodeButtonCopiesTheCodeExactly)
{
    // Holds what a detour through formatted text would easily lose: a tab, blank lines, a comment
    // and a tag.
    const QString code = QStringLiteral("def f(a):\n\treturn a  # 注释 <b>\n\n\nprint(f(1))");
    view.setMarkdown(true);
    view.setMessages(
        {Message::ask(QStringLiteral("写代码")),
         Message::answer(MsgStatus::success, QStringLiteral("看：\n```python\n") + code + "\n```\n")});
    const ItemLayout* item = view.itemLayout(1);
    ASSERT_TRUE(item->markdown);
    ASSERT_EQ(item->markdown->blockCount(), 2);
    const MarkdownItemText::Block& block = item->markdown->block(1);
    // The button's rectangle is relative to its code block. Adding the block's top brings it into
    // the text coordinates that atText() expects.
    const QRectF button = item->markdown->codeBlock(1)->copyRect().translated(0, block.top);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, atText(1, button.center()));
    EXPECT_EQ(clipboard->copied, code);
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("复制成功!")});
}

// Text is selected by dragging or by a double click on a word, in plain and in markdown answers, and
// copied as plain text; a click elsewhere clears it, and select mode selects no text.
TEST_F(MarkdownListTest, SelectedTextIsCopiedExactly)
{
    const QString plain = QStringLiteral("alpha beta gamma");
    view.setMessages({Message::answer(MsgStatus::success, plain)});
    const QFontMetricsF metrics(style().text);
    const qreal middle = metrics.height() / 2;
    // The extra 0.2 puts the point just inside the next character, close to its left edge, so it
    // counts as the position before that character despite rounding.
    auto x = [&](const QString& before) { return metrics.horizontalAdvance(before) + 0.2; };
    // From position 2, after "al", to position 9, after "alpha bet": the seven characters between
    // are "pha bet".
    drag(atText(0, {x("al"), middle}), atText(0, {x("alpha bet"), middle}));
    EXPECT_EQ(copied(), QStringLiteral("pha bet"));

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, atText(0, {x("alpha be"), middle}));
    EXPECT_EQ(copied(), QStringLiteral("beta"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(790, 590));
    EXPECT_EQ(copied(), QString()) << "a click outside clears the selection";

    // Across a code block: the paragraphs' shown text, the code as written.
    const QString code = QStringLiteral("x = 1\n\ty = \"<i>\"");
    view.setMarkdown(true);
    view.setMessages({Message::answer(MsgStatus::success, QStringLiteral("开头\n\n```python\n") + code +
                                                              QStringLiteral("\n```\n\n**结尾**"))});
    const ItemLayout* item = view.itemLayout(0);
    // Ends a little below the last line and at the full text width, so the selection runs to the
    // very end of the answer.
    drag(atText(0, {0.5, middle}), atText(0, {item->markdown->naturalWidth(), item->markdown->height() + 4}));
    EXPECT_EQ(copied(), QStringLiteral("开头\n") + code + QStringLiteral("\n结尾"));

    // An empty selection with select mode turned on. The same kind of drag that selected text
    // above must now leave none selected.
    view.setSelection({}, true);
    drag(atText(0, {0.5, middle}), atText(0, {50, middle}));
    EXPECT_EQ(view.selectedText(), QString());
}

// A selection dragged below the view scrolls it and takes in the text that comes into view.
TEST_F(MarkdownListTest, ADragBeyondTheEdgeScrollsAndExtendsTheSelection)
{
    QStringList lines;
    // Padded to three digits, so all lines have the same length and the first ones can be
    // recognised in the copied text.
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
    view.setMessages({Message::answer(MsgStatus::success, lines.join(u'\n'))});
    view.scrollToItem(0);
    const QFontMetricsF metrics(style().text);
    const QPoint from = atText(0, {0.2, metrics.height() / 2});
    const QPoint below(from.x(), view.viewport()->height() + 40);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    const int top = view.verticalScrollBar()->value();
    // The pointer stays where it is; each further move event below the edge scrolls again. Twenty
    // of them must give more than 400 pixels, so over 20 a step on average.
    for (int step = 0; step < 20; ++step) {
        QMouseEvent move(QEvent::MouseMove, below, view.viewport()->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &move);
    }
    EXPECT_GT(view.verticalScrollBar()->value(), top + 400);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, below);
    const QString selected = copied();
    // The start of the selection must stay on the first line although that line has been scrolled
    // out of view.
    EXPECT_TRUE(selected.startsWith(QStringLiteral("line 000\nline 001\n")));
    // Past what the view showed before the drag.
    const int shownBefore = int(view.viewport()->height() / metrics.lineSpacing());
    EXPECT_GT(selected.count(u'\n'), shownBefore + 10);
    const int scrolled = view.verticalScrollBar()->value();
    QMouseEvent after(QEvent::MouseMove, below, view.viewport()->mapToGlobal(below), Qt::NoButton,
                      Qt::LeftButton, {});
    // The event still claims a held button, so it is the release before it that must have ended
    // the drag.
    QApplication::sendEvent(view.viewport(), &after);
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled) << "released: no more scrolling";
}

// A double click on the text selects; one on the bubble's padding or beside it still opens the detail
// page.
TEST_F(MarkdownListTest, DoubleClicksAroundTheTextOpenTheDetailPage)
{
    for (const bool markdown : {false, true}) {
        SCOPED_TRACE(markdown);
        view.setMarkdown(markdown);
        view.setMessages({Message::answer(MsgStatus::success, QStringLiteral("word"))});
        // Made anew for each mode, so the count of two at the end belongs to this round alone.
        QSignalSpy details(&view, &MessageListView::detailRequested);
        const ItemLayout* item = view.itemLayout(0);
        const int top = view.itemRect(0).top();
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                           (item->textOrigin + QPointF(4, 6) + QPointF(0, top)).toPoint());
        EXPECT_TRUE(details.isEmpty());
        EXPECT_EQ(view.selectedText(), QStringLiteral("word"));
        // Three pixels in from the bubble's corner lies in the padding, before the text begins.
        // The next click lands 30 pixels to the right of the bubble, and each of the two must give
        // one signal.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                           (item->bubble.topLeft() + QPointF(3, 3) + QPointF(0, top)).toPoint());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {},
                           QPointF(item->bubble.right() + 30, item->bubble.center().y() + top).toPoint());
        EXPECT_EQ(details.size(), 2);
    }
}

// A click on a link goes to the URL opener, which opens web addresses only; a drag from a link selects.
TEST_F(MarkdownListTest, LinksOpenThroughTheOpenersRules)
{
    view.setMarkdown(true);
    view.setMessages({Message::answer(
        MsgStatus::success, QStringLiteral("[web](https://example.com/a) [js](javascript:alert(1))"))});
    const ItemLayout* item = view.itemLayout(0);
    const auto* rich = static_cast<const RichBlockText*>(item->markdown->block(0).body.get());
    const QTextDocument& document = rich->document();
    // Turns a position in the shown text into a viewport point. The line's y is counted from its
    // own text block, so this fits the first block of the document, which is all the message has.
    // The cursor is used for reading, although its constructor asks for a document that can be
    // changed.
    auto pointOf = [&](int position) {
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(position);
        const QTextLine line =
            cursor.block().layout()->lineForTextPosition(position - cursor.block().position());
        return atText(
            0, {line.cursorToX(position - cursor.block().position()) + 2, line.y() + line.height() / 2});
    };
    // The shown text is "web js", so position 1 lies in the first link and position 5 in the
    // second. Both are clicked, but just the web address may reach the opener.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(5));
    EXPECT_EQ(opener->opened, QStringList{QStringLiteral("https://example.com/a")});
    // Begins and ends on a link and covers all six characters. The opener's count stays at one, so
    // the release was not taken as a click.
    drag(pointOf(0), pointOf(6));
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(view.selectedText(), QStringLiteral("web js"));
}

// In the list the streamed answer's earlier blocks stay the same objects from piece to piece.
TEST_F(MarkdownListTest, TheListTakesOverTheEarlierBlocksOfAStreamedAnswer)
{
    view.setMarkdown(true);
    const Message question = Message::ask(QStringLiteral("写代码"));
    // The code fence is left open, as it is while an answer is still coming, so the code block
    // grows with each piece.
    Message answer = Message::answer(MsgStatus::waiting, QStringLiteral("说明文字。\n\n```python\n"));
    view.setMessages({question, answer});
    const TextBody* intro = view.itemLayout(1)->markdown->block(0).body.get();
    for (int i = 0; i < 20; ++i) {
        answer.content += QStringLiteral("print(%1)\n").arg(i);
        // The whole list is set again each time, so the list itself has to recognise the answer
        // and carry its earlier layout over.
        view.setMessages({question, answer});
        ASSERT_EQ(view.itemLayout(1)->markdown->block(0).body.get(), intro) << i;
    }
    // Each of the 20 pieces ends with a line break, and the last break does not count as a
    // further, empty line.
    EXPECT_EQ(view.itemLayout(1)->markdown->codeBlock(1)->lineCount(), 20);
    // Questions and system texts stay plain.
    EXPECT_FALSE(view.itemLayout(0)->markdown);
    // Turning markdown off lays the same messages out again as plain text, so the fence marks of
    // the source become visible.
    view.setMarkdown(false);
    EXPECT_FALSE(view.itemLayout(1)->markdown);
    EXPECT_TRUE(view.itemLayout(1)->text->text().startsWith(QStringLiteral("说明文字。\n\n```python")));
}

} // namespace
} // namespace fenx::ui
