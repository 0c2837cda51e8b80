/*
 * Checks the Markdown written for a chat session from both ends: as exact text, and as what a
 * Markdown reader makes of it. A fixture session is compared with a stored document, then parsed
 * again to see that code blocks, file names and speakers come back whole. Further tests put
 * hostile questions and unfinished answers through sessionMarkdown and read the result with the
 * chat's own renderer, one of them also with cmark-gfm. The rest covers the suggested file names
 * and the writing of the file, including targets that cannot be written.
 */
#include "conversation/MarkdownExport.h"
#include "autocode/AutoCodeSteps.h"
#include "chat/StreamMarkers.h"
#include "support/TestPaths.h"
#include "util/MarkdownBlocks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmark-gfm.h>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using namespace MarkdownExport;

// Stored as HistoryChat reads it back: status success, times of creation in order.
Message stored(Message message, qint64 createAt)
{
    // Failed answers get the status success here too, so the export can tell them only by the
    // marker in their content.
    message.status = MsgStatus::success;
    message.createAt = createAt;
    return message;
}

// A fixed offset of 28800 seconds, so the written date does not depend on the zone of the machine
// that runs the test.
const QTimeZone kBeijing = QTimeZone(8 * 3600);
// 5 March 2024, 14:30 in Beijing.
constexpr qint64 kSavedAt = 1709620200000;

// A page whose sample shows a fenced block: the entities become backticks in the written file.
const QString kAutoCodeAnswer =
    QStringLiteral("下面是一个 Markdown 预览器：\n\n"
                   "index.html\n"
                   "```html\n"
                   "<!DOCTYPE html>\n"
                   "<html>\n"
                   "<head><title>预览</title></head>\n"
                   "<body>\n"
                   "<pre id=\"sample\">&#96;&#96;&#96;js\nconsole.log(1);\n&#96;&#96;&#96;\n</pre>\n"
                   "<script src=\"script.js\"></script>\n"
                   "</body>\n"
                   "</html>\n"
                   "```\n\n"
                   "script.js\n"
                   "```javascript\n"
                   "const sample = document.getElementById(\"sample\").textContent;\n"
                   "console.log(sample.split(\"`\").length);\n"
                   "```\n");

// The comparisons with < and >= inside the code block must come back unescaped when the document
// is parsed again.
const QString kPlainAnswer = QStringLiteral("快速排序的思路：\n\n"
                                            "1. 选一个**基准**；\n"
                                            "2. 分成两边，递归。\n\n"
                                            "```python\n"
                                            "def quick_sort(a):\n"
                                            "    if len(a) < 2:\n"
                                            "        return a\n"
                                            "    p, *rest = a\n"
                                            "    return quick_sort([x for x in rest if x < p]) + [p] + "
                                            "quick_sort([x for x in rest if x >= p])\n"
                                            "```\n\n"
                                            "平均复杂度为 `O(n log n)`。\n");

// A cancelled answer keeps what had arrived, here the start of a code block.
const QString kCancelledAnswer = QStringLiteral("先写一个函数：\n\n```js\nfunction add(a, b) {\n");

// One conversation with a greeting, a plain answer, a generated page, a hint, a cancelled answer
// and a failed one, so that a single document takes the export through each of these.
QList<Message> fixtureMessages()
{
    qint64 at = kSavedAt - 600000;
    // Adds a second before each use: the first message is stamped kSavedAt - 599000 and the tenth
    // kSavedAt - 590000. The braces of the returned list are evaluated from left to right, so the
    // times rise in list order.
    const auto next = [&at](Message message) { return stored(std::move(message), at += 1000); };
    Message autoCodeQuestion = Message::ask(QStringLiteral("做一个 Markdown 预览器"));
    autoCodeQuestion.subType = kMSTACUseMainPrompt;
    // Differs from the typed text by an extra first line, so a mix-up of the two would show
    // against the stored document.
    autoCodeQuestion.realContent = QStringLiteral("My requirement is:\n做一个 Markdown 预览器");
    return {
        next(Message::system(QStringLiteral("你好，我是芬铎，有什么可以帮你？"), MsgStatus::success)),
        next(Message::ask(QStringLiteral("用 Python 写快速排序\n并说明 *平均* 复杂度"))),
        next(Message::answer(MsgStatus::success, kPlainAnswer, 120)),
        next(autoCodeQuestion),
        next(Message::answer(MsgStatus::success, kAutoCodeAnswer, 300,
                             QStringLiteral("{\"item1\":\"/tmp/fenx_auto_code_0\",\"item2\":\"index.html\"}"),
                             1, kAutoCodeAnswer, kMSTACResult)),
        next(Message::system(
            QStringLiteral("法术雏形已生成！\n\n如果有问题，可以继续发送消息，对法术进行调整！"),
            MsgStatus::success, kMSTACResultHint)),
        next(Message::ask(QStringLiteral("再写一个加法"))),
        next(Message::answer(MsgStatus::success, kCancelledAnswer, 12)),
        next(Message::ask(QStringLiteral("再试一次"))),
        next(Message::answer(MsgStatus::success, markers::kConnectTimeout)),
    };
}

SessionPo fixtureSession()
{
    // The last value is the time printed under the title; the title has a slash, which a heading
    // may hold but a file name may not.
    return SessionPo{7, QStringLiteral("排序 / 预览器"), QStringLiteral("用 Python 写快速排序"), kSavedAt};
}

TEST(MarkdownExport, FixtureSessionGivesTheStoredDocument)
{
    const QString expected = QString::fromUtf8(test::dataFile(QStringLiteral("markdown/saved_session.md")));
    // Stops here when the stored document could not be read, rather than comparing with nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(sessionMarkdown(fixtureSession(), fixtureMessages(), kBeijing), expected);
}

// The text a rendered HTML block shows, with line breaks for breaks and paragraphs.
QString shownText(QString html)
{
    // Breaks and closing tags have to become line breaks before the next step strips the remaining
    // tags, or the lines would run together.
    html.replace(QRegularExpression(QStringLiteral("<br />\\n?")), QStringLiteral("\n"));
    html.replace(QRegularExpression(QStringLiteral("</(p|h[1-6])>\\n?")), QStringLiteral("\n\n"));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // Entities are decoded after the tags are gone, so a typed <b>, rendered as &lt;b&gt;, is not
    // stripped as markup. &amp; comes last: a typed &lt; is rendered as &amp;lt; and must end as
    // &lt;, while decoding &amp; first would turn it into <.
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Not trimmed(): leading no-break spaces are part of what is shown.
    while (html.startsWith(u'\n'))
        html.remove(0, 1);
    // Takes off the breaks that the last closing paragraph or heading tag was turned into above.
    while (html.endsWith(u'\n'))
        html.chop(1);
    return html;
}

// Parses the fixture's document and compares its code blocks with the files AutoCodeSteps reads
// from the raw answer, so the export and the parser of generated files have to agree on their
// content.
TEST(MarkdownExport, AMarkdownReaderFindsEveryFileAndCodeBlockWhole)
{
    const QString document = sessionMarkdown(fixtureSession(), fixtureMessages(), kBeijing);
    QStringList codes;
    QStringList languages;
    QStringList speakers;
    for (const MarkdownBlock& block : parseMarkdownBlocks(document)) {
        if (block.kind == MarkdownBlock::Kind::code) {
            codes << block.code;
            languages << block.language;
            continue;
        }
        // Takes second and third level headings, which gives the speakers and the file names in
        // one list; the session title, a first level heading, stays out.
        const QRegularExpression heading(QStringLiteral("<h[23]>(.*?)</h[23]>"));
        for (const QRegularExpressionMatch& match : heading.globalMatch(block.html))
            speakers << match.captured(1);
    }
    const QList<Tuple2> files = AutoCodeSteps::parseChat(kAutoCodeAnswer);
    ASSERT_EQ(files.size(), 2);
    // Makes sure the sample does its job: once the entities are decoded, the page holds a line of
    // just three backticks. That line would close a fence of three, so the page comes back whole
    // only if the export fences it in another way.
    ASSERT_TRUE(files[0].item2.contains(QStringLiteral("```js")));
    // The block parser gives code without its final line break, while the files parsed from the
    // answer may end in one. Only one is taken off, so a lost or added blank line still fails.
    const auto withoutLastBreak = [](QString code) {
        if (code.endsWith(u'\n'))
            code.chop(1);
        return code;
    };
    EXPECT_EQ(codes,
              (QStringList{QStringLiteral("def quick_sort(a):\n    if len(a) < 2:\n        return a\n"
                                          "    p, *rest = a\n    return quick_sort([x for x in rest if x < "
                                          "p]) + [p] + quick_sort([x for x in rest if x >= p])"),
                           withoutLastBreak(files[0].item2), withoutLastBreak(files[1].item2),
                           QStringLiteral("function add(a, b) {")}));
    // Four languages for four blocks: the js fence inside the HTML page must not count as a block
    // of its own.
    EXPECT_EQ(languages, (QStringList{"python", "html", "javascript", "js"}));
    // The open block of the cancelled answer ends with it: nothing after it is code.
    EXPECT_EQ(speakers, (QStringList{"我", "芬铎", "我", "芬铎", "index.html", "script.js", "系统", "我",
                                     "芬铎", "我", "芬铎"}));
}

// Each typed text is Markdown that would turn into something else if written unescaped. It is
// exported as the only question of a session, rendered, and turned back into text by shownText.
TEST(MarkdownExport, PlainTextReadsAsTypedOnceRendered)
{
    const QString nbsp(QChar(0xA0));
    // An empty second value means the text must come back unchanged. Four leading blanks would
    // start an indented code block, so they are expected as four no-break spaces, a leading tab
    // likewise; a Windows line end comes back as a plain one.
    const struct {
        QString typed;
        QString shown; // when the renderer shows something else than typed: the leading blanks
    } cases[] = {
        {QStringLiteral("a*b*c and _d_ and **e**")},
        {QStringLiteral("# not a heading #")},
        {QStringLiteral("1. not a list\n2) nor this\n- nor this\n+ nor this")},
        {QStringLiteral("> not a quote")},
        {QStringLiteral("<b>not markup</b> <!-- nor this -->")},
        {QStringLiteral("`not code` and ```fence```")},
        {QStringLiteral("```\nnot a block\n```")},
        {QStringLiteral("~~~\nnot a block either\n~~~ ~~nor struck~~")},
        {QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |")},
        {QStringLiteral("title\n===\nsub\n---")},
        {QStringLiteral("***")},
        {QStringLiteral("[not a link](http://example.com) ![nor a picture](x.png)")},
        {QStringLiteral("&amp; &copy; stay as typed")},
        {QStringLiteral("ends in a backslash \\\nand goes on")},
        {QStringLiteral("first line\nsecond line\n\nnew paragraph")},
        {QStringLiteral("    four blanks\n\tand a tab"),
         nbsp.repeated(4) + QStringLiteral("four blanks\n") + nbsp.repeated(4) + QStringLiteral("and a tab")},
        {QStringLiteral("windows\r\nline ends"), QStringLiteral("windows\nline ends")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString document = sessionMarkdown(SessionPo{1, QStringLiteral("t"), {}, 0},
                                                 {stored(Message::ask(c.typed), 1)}, QTimeZone::utc());
        const std::vector<MarkdownBlock> blocks = parseMarkdownBlocks(document);
        // Code blocks are split off from the HTML, so a typed fence that was taken for a real one
        // would give more than one block or leave no heading to find.
        ASSERT_EQ(blocks.size(), 1u);
        const QString heading = QStringLiteral("<h2>我</h2>");
        // The title and the date stand before this heading and no message follows, so the rest of
        // the HTML is the question.
        const QString question = blocks[0].html.mid(blocks[0].html.indexOf(heading) + heading.size());
        EXPECT_EQ(shownText(question).toStdString(), (c.shown.isEmpty() ? c.typed : c.shown).toStdString());
    }
}

// The text of a node as cmark-gfm read it: its text, code and line-break parts in order.
QString nodeText(cmark_node* node)
{
    // Only the node kinds named below add text. A *word* read as emphasis would lose its asterisks
    // and a <b> read as inline HTML would vanish, so a question that was taken for markup cannot
    // equal what was typed.
    QString text;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* part = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(part);
        // Nodes with children are visited on entering and again on leaving; text, code and breaks
        // are leaves and come up only on entering.
        if (event != CMARK_EVENT_ENTER)
            continue;
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE)
            text += QString::fromUtf8(cmark_node_get_literal(part));
        else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            text += u'\n';
    }
    // The iterator belongs to the caller. The text was copied by fromUtf8, so it outlives both the
    // iterator and the tree.
    cmark_iter_free(iter);
    return text;
}

// Answers that leave each kind of block open at their end: whatever they hold, the next question's
// heading is a heading and its text reads as typed, in cmark-gfm itself and in the chat's renderer.
TEST(MarkdownExport, EachMessageStandsAloneWhateverTheAnswerLeavesOpen)
{
    // Among them are fences longer than three marks or holding shorter ones, HTML blocks that end
    // only at their own closing mark, comments, quotes and lists that would take in a following
    // line, a table, and link definitions.
    const QStringList answers = {
        QStringLiteral("```js\nfunction add(a, b) {"),
        QStringLiteral("~~~\nplain code"),
        QStringLiteral("````\n```\nstill code after a shorter fence"),
        QStringLiteral("~~~~~python\n~~~\nstill code"),
        QStringLiteral("   ```\nan indented fence"),
        QStringLiteral("> ```\n> a fence in a quote"),
        QStringLiteral("- ```\n  a fence in a list item"),
        QStringLiteral("<script>\nlet a = 1;"),
        QStringLiteral("<SCRIPT type=\"module\">\n\nlet b = 2;"),
        QStringLiteral("<pre>\n\nspaced text"),
        QStringLiteral("<style>\np { color: red }"),
        QStringLiteral("<textarea\n\nfield"),
        QStringLiteral("<!-- an unclosed comment"),
        QStringLiteral("text\n\n<!--\n\nblank lines inside\n\n"),
        QStringLiteral("<?php echo 1;\n\n"),
        QStringLiteral("<!DOCTYPE html\n\nmore"),
        QStringLiteral("<![CDATA[ data\n\n"),
        QStringLiteral("<div>\nblock"),
        QStringLiteral("<custom-tag attribute=\"x\">\nbody"),
        QStringLiteral("</span>\nafter a closing tag"),
        QStringLiteral("<!-- a comment\n```\nwith a fence inside"),
        QStringLiteral("```\n<!-- a comment in a fence"),
        QStringLiteral("<script>\n<!--"),
        QStringLiteral("- <!-- in a list item"),
        QStringLiteral("> <script>\n> in a quote"),
        QStringLiteral("<!-- one --> <!-- two"),
        QStringLiteral("- item\ncontinued lazily"),
        QStringLiteral("> quote\ncontinued lazily"),
        QStringLiteral("a paragraph\n   "),
        QStringLiteral("a paragraph that a line of dashes could underline"),
        QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |"),
        QStringLiteral("[我]: http://example.com \"an unterminated title"),
        QStringLiteral("[next question]: <http://example.com>"),
        QStringLiteral("ends in a backslash \\"),
    };
    // Holds what could react with an open answer: --> would end a comment, the backticks could
    // open or close a fence, and [我] would become a link through the definition that one of the
    // answers makes.
    const QString question = QStringLiteral("next question: *taken* <b>literally</b> `x` [我] --> ```");
    for (const QString& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        // The answer under test stands between two questions, and a finished answer closes the
        // session, so damage to anything behind it shows as a missing heading.
        const QList<Message> messages = {
            stored(Message::ask(QStringLiteral("first")), 1),
            stored(Message::answer(MsgStatus::success, answer, 1), 2),
            stored(Message::ask(question), 3),
            stored(Message::answer(MsgStatus::success, QStringLiteral("done"), 1), 4),
        };
        // Kept as bytes because cmark takes UTF-8 with a length in bytes, not characters.
        const QByteArray document =
            sessionMarkdown(SessionPo{1, QStringLiteral("t"), {}, 0}, messages, QTimeZone::utc()).toUtf8();

        cmark_node* root =
            cmark_parse_document(document.constData(), size_t(document.size()), CMARK_OPT_DEFAULT);
        QStringList headings;
        QString asked;
        // Walks the top level only. A heading swallowed by an answer's list, quote or code block
        // is not found here and is missing from the list below.
        for (cmark_node* node = cmark_node_first_child(root); node; node = cmark_node_next(node)) {
            if (cmark_node_get_type(node) != CMARK_NODE_HEADING)
                continue;
            headings << nodeText(node);
            cmark_node* next = cmark_node_next(node);
            // With the session title counted, the fourth heading is that of the second question,
            // and its text must be the paragraph right behind it. If another kind of node follows,
            // asked stays empty and the comparison fails.
            if (headings.size() == 4 && next && cmark_node_get_type(next) == CMARK_NODE_PARAGRAPH)
                asked = nodeText(next);
        }
        // Frees the whole tree, which the caller owns; headings and asked hold copies by now.
        cmark_node_free(root);
        EXPECT_EQ(headings, (QStringList{QStringLiteral("t"), QStringLiteral("我"), QStringLiteral("芬铎"),
                                         QStringLiteral("我"), QStringLiteral("芬铎")}));
        EXPECT_EQ(asked.toStdString(), question.toStdString());

        // An answer with code splits the document into several blocks, so their HTML is joined
        // before the search; code blocks have their text in another field.
        QString html;
        for (const MarkdownBlock& block : parseMarkdownBlocks(QString::fromUtf8(document)))
            html += block.html;
        const QString heading = QStringLiteral("<h2>我</h2>");
        EXPECT_EQ(html.count(heading), 2);
        // The expectation above records the failure without leaving the loop. Going on would cut
        // the HTML at a heading that is not the second question's, so only this answer is given up
        // and the next ones still run.
        if (html.count(heading) != 2)
            continue;
        // Cuts from behind the second question's heading to the next second level heading, which
        // is that of the closing answer.
        const qsizetype second = html.lastIndexOf(heading) + heading.size();
        const QString shown =
            shownText(html.mid(second, html.indexOf(QStringLiteral("<h2>"), second) - second));
        EXPECT_EQ(shown.toStdString(), question.toStdString());
    }
}

TEST(MarkdownExport, FailedAnswersBecomeANoteAndGreetingsAreLeftOut)
{
    // The two system messages differ in their sub type: the first, without one, is left out as a
    // greeting, while the one with kMSTACEnd is written under its own heading.
    const QList<Message> messages = {
        stored(Message::system(QStringLiteral("你好"), MsgStatus::success), 1),
        stored(Message::answer(MsgStatus::success, markers::kContextFull), 2),
        stored(Message::answer(MsgStatus::success, markers::other(QStringLiteral("socket closed"))), 3),
        stored(Message::system(QStringLiteral("施法已完成"), MsgStatus::success, kMSTACEnd), 4),
    };
    const QString document = sessionMarkdown(SessionPo{1, {}, {}, 0}, messages, QTimeZone::utc());
    EXPECT_EQ(document, QStringLiteral("# 未命名对话\n\n1970年01月01日 00:00\n\n"
                                       "## 芬铎\n\n*（回答失败，未收到内容）*\n\n"
                                       "## 芬铎\n\n*（回答失败，未收到内容）*\n\n"
                                       "## 系统\n\n施法已完成\n"));
}

TEST(MarkdownExport, SuggestedFileNamesAreSafeOnEveryDesktop)
{
    // The table below holds names to 120 bytes before the suffix and cuts between whole
    // characters: 120 times a, 40 times 汉 at 3 bytes each, and 4 families at 100 bytes, since a
    // fifth would make 125.
    const QString family = QStringLiteral("👨‍👩‍👧‍👦"); // 25 bytes of UTF-8, one character
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {QStringLiteral("快速排序"), QStringLiteral("快速排序.md")},
        {QString(), QStringLiteral("未命名对话.md")},
        {QStringLiteral(" \t\n"), QStringLiteral("未命名对话.md")},
        {QStringLiteral("...."), QStringLiteral("未命名对话.md")},
        {QStringLiteral("a/b\\c:d"), QStringLiteral("a_b_c_d.md")},
        {QStringLiteral("<>\"|?*"), QStringLiteral("______.md")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd.md")},
        {QStringLiteral("two\nlines\tand\x01"
                        "control\x7f"),
         QStringLiteral("two lines and control.md")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden.md")},
        {QStringLiteral("ends in a dot. "), QStringLiteral("ends in a dot.md")},
        {QStringLiteral("CON"), QStringLiteral("CON_.md")},
        {QStringLiteral("nul.txt"), QStringLiteral("nul.txt_.md")},
        {QStringLiteral("console"), QStringLiteral("console.md")},
        {QStringLiteral("a").repeated(300), QStringLiteral("a").repeated(120) + QStringLiteral(".md")},
        {QStringLiteral("汉").repeated(100), QStringLiteral("汉").repeated(40) + QStringLiteral(".md")},
        {family.repeated(10), family.repeated(4) + QStringLiteral(".md")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Windows reserves CON and NUL as device names, in any case and also before an extension,
        // hence the underscore for CON and nul.txt; console only begins like one and stays.
        EXPECT_EQ(suggestedFileName(c.title), c.name);
    }
}

// Gives each test a temporary directory of its own, which is removed together with the fixture.
class MarkdownFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so this is fit only for comparing with
        // content that is not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(MarkdownFileTest, WritesTheDocumentWithTheSuffixAdded)
{
    const QString document = QStringLiteral("# 标题\n\n正文\n");
    // The returned path is the one really written, which differs from the one asked for when the
    // suffix is added.
    EXPECT_EQ(writeMarkdownFile(path(QStringLiteral("export")), document), path(QStringLiteral("export.md")));
    EXPECT_EQ(bytes(path(QStringLiteral("export.md"))), document.toUtf8());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("export"))));

    // A name that has the suffix keeps it, and an earlier file is replaced.
    ASSERT_TRUE(writeMarkdownFile(path(QStringLiteral("Notes.MD")), QStringLiteral("old\n")));
    // The suffix is recognised in capitals too, so no second one is added, and the returned path
    // keeps the spelling.
    EXPECT_EQ(writeMarkdownFile(path(QStringLiteral("Notes.MD")), document),
              path(QStringLiteral("Notes.MD")));
    EXPECT_EQ(bytes(path(QStringLiteral("Notes.MD"))), document.toUtf8());
}

TEST_F(MarkdownFileTest, ReportsAFileItCannotWrite)
{
    // An ordinary file, used below where the target path needs a directory.
    QFile plainFile(path(QStringLiteral("plain")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    const QString readOnly = path(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Leaves the owner reading and entering but not writing: no file can be created inside, yet
    // the check at the end can still list the directory.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A parent that does not exist, a parent that is a file, a directory without a file name, and
    // no path at all.
    QStringList targets = {
        path(QStringLiteral("missing/export.md")),
        path(QStringLiteral("plain/export.md")),
        dir.path() + u'/',
        QString(),
    };
    // Permissions do not hold the superuser back.
    if (!QFileInfo(readOnly).isWritable())
        targets << QDir(readOnly).filePath(QStringLiteral("export.md"));
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(writeMarkdownFile(target, QStringLiteral("# t\n")), std::nullopt);
    }
    // Adding the suffix to the target that ends in a slash would have made a file with this bare
    // name.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral(".md"))));
    EXPECT_TRUE(QDir(readOnly).isEmpty());
    // Gives the write permission back before QTemporaryDir clears up, since a file left in a
    // read-only directory could not be deleted. The checks above are EXPECTs, so this line is
    // reached even when one of them fails.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
} // namespace fenx
