/*
 * Feeds chat answers to parseChat and compares the files that come out, in block order: item1 as
 * the file's name, item2 as its text. Longer sample answers are loaded with test::autoCodeAnswer,
 * while short ones that isolate a single rule are put together in the tests, mostly as table rows
 * that SCOPED_TRACE names on failure. Many of the naming cases depend on the page's stylesheet and
 * script references, which can rename the blocks after it. The last test calls cutChatIntoFiles
 * instead, because that result also says whether a page was refused, and it counts the HTML
 * parses.
 */
#include "AutoCodeTestSupport.h"
#include "autocode/AutoCodeSteps.h"
#include "autocode/ChatFiles.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

using AutoCodeSteps::parseChat;

// Keeps order and duplicates, which the expected lists rely on: two_scripts.md must give "game.js"
// twice, not once.
QStringList names(const QList<Tuple2>& files)
{
    QStringList result;
    for (const Tuple2& file : files)
        result.append(file.item1);
    return result;
}

// Same order as names(), so entry i of one list belongs to entry i of the other.
QStringList texts(const QList<Tuple2>& files)
{
    QStringList result;
    for (const Tuple2& file : files)
        result.append(file.item2);
    return result;
}

// The expected list is complete: an extra or a missing block fails just like a wrong name.
struct SampleCase {
    const char* file;
    QStringList names;
};

TEST(ParseChat, NamesTheFilesOfSampleAnswers)
{
    const SampleCase cases[] = {
        {"calculator.md", {"index.html", "style.css", "script.js"}},
        {"marked_names.md", {"index.html", "todo.css", "todo.js"}},
        // ".json" is cut back to ".js"; a json block is no javascript block, so no reference renames it
        {"json_names.md", {"index.html", "data.js", "app.js"}},
        // the untagged fence takes "css", the css block "javascript", the last block no language:
        // the first two are renamed after the page's references, the last keeps its own name
        {"untagged_fence.md", {"index.html", "style.css", "main.js", "main.js"}},
        // both unnamed scripts take the page's last script reference
        {"two_scripts.md", {"index.html", "game.js", "game.js"}},
        {"python.md", {"python.py"}},
    };
    for (const SampleCase& sample : cases) {
        SCOPED_TRACE(sample.file);
        const QString answer = test::autoCodeAnswer(QString::fromLatin1(sample.file));
        // Stops at a sample without text, which would otherwise show up only as a puzzling
        // difference between name lists.
        ASSERT_FALSE(answer.isEmpty());
        EXPECT_EQ(names(parseChat(answer)), sample.names);
    }
}

TEST(ParseChat, KeepsTheTextOfEachBlock)
{
    const QList<Tuple2> files = parseChat(test::autoCodeAnswer(QStringLiteral("calculator.md")));
    // Fatal on purpose: the checks below index up to files[2].
    ASSERT_EQ(files.size(), 3);
    // A block's text starts on the line after its fence and keeps the line break before the
    // closing fence, so it ends in "\n".
    EXPECT_EQ(files[1].item2, QStringLiteral(".calculator {\n  width: 240px;\n  margin: 40px auto;\n}\n"
                                             ".keys button {\n  width: 25%;\n  height: 48px;\n}\n"));
    EXPECT_EQ(files[2].item2, QStringLiteral("const display = document.getElementById(\"display\");\n\n"
                                             "function press(key) {\n  display.value += key;\n}\n\n"
                                             "function calculate() {\n"
                                             "  display.value = math.evaluate(display.value);\n}\n"));
    // The page gets its charset as the last entry of its head and is otherwise written back as parsed.
    EXPECT_TRUE(files[0].item2.startsWith(
        QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head>\n  <meta name=\"viewport\"")));
    EXPECT_TRUE(files[0].item2.contains(QStringLiteral(
        "<link rel=\"stylesheet\" href=\"style.css\">\n<meta charset=\"UTF-8\"></head>\n<body>")));
    // Line breaks after the closing body and html tags move into the body, as in a browser.
    EXPECT_TRUE(
        files[0].item2.endsWith(QStringLiteral("<script src=\"script.js\"></script>\n\n\n</body></html>")));
}

TEST(ParseChat, UntaggedFenceShiftsTheLanguages)
{
    const QList<Tuple2> files = parseChat(test::autoCodeAnswer(QStringLiteral("untagged_fence.md")));
    ASSERT_EQ(files.size(), 4);
    // The sentence about index.html is the content of the untagged fence and comes back as if it
    // were code. Read with the sample table above, that sentence is named style.css, the body rule
    // main.js and the console.log line main.js: names shift by one block while texts stay in
    // order. mid(1) leaves out the page.
    EXPECT_EQ(texts(files).mid(1), (QStringList{QStringLiteral("Remember to open index.html.\n"),
                                                QStringLiteral("body { margin: 0; }\n"),
                                                QStringLiteral("console.log(\"ready\");\n")}));
}

TEST(ParseChat, UnnamedScriptsBothTakeTheLastScriptReference)
{
    const QList<Tuple2> files = parseChat(test::autoCodeAnswer(QStringLiteral("two_scripts.md")));
    ASSERT_EQ(files.size(), 3);
    // Both scripts are called game.js, so their position is all that tells them apart. The order
    // matters to whoever writes them to disk, where the later one replaces the earlier.
    EXPECT_EQ(files[1].item2, QStringLiteral("function clear(ctx) { ctx.clearRect(0, 0, 320, 240); }\n"));
    EXPECT_EQ(files[2].item2,
              QStringLiteral(
                  "setInterval(() => clear(document.getElementById(\"game\").getContext(\"2d\")), 16);\n"));
}

TEST(ParseChat, PythonAnywhereGivesOnePythonFile)
{
    const QList<Tuple2> files = parseChat(test::autoCodeAnswer(QStringLiteral("python.md")));
    ASSERT_EQ(files.size(), 1);
    // Python text keeps the line break that follows its language tag and so starts with "\n",
    // unlike the css and script texts above, which start with the code itself.
    EXPECT_EQ(files[0].item2, QStringLiteral("\nprint(\"Guess a number\")\n"
                                             "\ndef check(guess, secret):\n    return guess == secret\n"));

    const QString pythonLast =
        QStringLiteral("index.html\n```html\n<p>x</p>\n```\n\ngame.py\n```python\nrun()\n```\n");
    // The page before the Python block is dropped and the written name game.py is ignored: the
    // whole answer shrinks to one python.py holding "\nrun()\n".
    EXPECT_EQ(parseChat(pythonLast),
              (QList<Tuple2>{{QStringLiteral("python.py"), QStringLiteral("\nrun()\n")}}));
}

// nameLine goes directly before the fence; expected is what must be left of it as the file's name.
struct NameCase {
    QString nameLine;
    QString expected;
};

// A single css block, so no reference renames it: the name is only cleaned.
TEST(ParseChat, CleansTheNameWrittenBeforeTheBlock)
{
    // Surrounding marks go, as do the characters | ? * inside a name, and whatever follows a
    // recognised ending is cut: "style.css5" gives "style.css" and "app.jsx" gives "app.js". The
    // colon goes from "style.css:" but stays in "Styles:", which has no ending to cut back to.
    const NameCase cases[] = {
        {"style.css", "style.css"},
        {"[style.css]", "style.css"},
        {"`style.css`", "style.css"},
        {"[`style.css`]", "style.css"},
        {"**style.css**", "style.css"},
        {"<style.css>", "style.css"},
        {"\"style.css\"", "style.css"},
        {"a|b?c*.css", "abc.css"},
        {"styles]", "styles"},
        {"style.css:", "style.css"},
        {"style.css5", "style.css"},
        {"data.json", "data.js"},
        {"app.jsx", "app.js"},
        {"index.html5", "index.html"},
        {"### css/style.css", "css/style.css"},
        {"Styles:", "Styles:"},
        {"style.css\n", "style.css"}, // a blank line between name and fence
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.nameLine.toStdString());
        // The greeting line makes sure that the name comes from the text nearest the fence. For
        // "style.css5" the answer reads "Here it is.", "style.css5", then the css block, and a
        // single file style.css must result.
        const QString answer =
            QStringLiteral("Here it is.\n") + c.nameLine + QStringLiteral("\n```css\np {}\n```\n");
        EXPECT_EQ(parseChat(answer), (QList<Tuple2>{{c.expected, QStringLiteral("p {}\n")}}));
    }
}

// An empty names list means that the answer must give no file at all.
struct AnswerCase {
    const char* what;
    QString answer;
    QStringList names;
};

TEST(ParseChat, NamesBlocksAfterTheFirstPagesReferences)
{
    // There are two references of each kind so that the last one can be told from the first: an
    // unnamed css block must become theme.css, not base.css. The text starts with the fence
    // itself, so each case has to supply the line before it.
    const QString page =
        QStringLiteral("```html\n<link rel=\"stylesheet\" href=\"base.css\">"
                       "<link rel=\"stylesheet\" href=\"theme.css\">"
                       "<script src=\"a.js\"></script><script src=\"b.js\"></script>\n```\n");
    // In the js-tagged case "The b.js part:" mentions a reference and gives b.js. "Other part:"
    // mentions none, so the block keeps the last word before its fence, "part:".
    const AnswerCase cases[] = {
        {"a page without an HTML name becomes index.html", QStringLiteral("Page:\n") + page, {"index.html"}},
        {"a page with an HTML name keeps it", QStringLiteral("[home.html]\n") + page, {"home.html"}},
        {"a name beginning with a mark is no usable name",
         QStringLiteral("`home.html`:\n") + page,
         {"index.html"}},
        {"a later page keeps even an unusable name",
         QStringLiteral("home.html\n") + page + QStringLiteral("Second:\n```html\n<p>2</p>\n```\n"),
         {"home.html", "Second:"}},
        {"a css block without a CSS name takes the last stylesheet",
         QStringLiteral("index.html\n") + page + QStringLiteral("Styles:\n```css\np {}\n```\n"),
         {"index.html", "theme.css"}},
        {"a css block with a name starting with a dot is renamed too",
         QStringLiteral("index.html\n") + page + QStringLiteral(".hidden.css\n```css\np {}\n```\n"),
         {"index.html", "theme.css"}},
        {"a js-tagged block only takes a reference its preceding text mentions",
         QStringLiteral("index.html\n") + page +
             QStringLiteral("The b.js part:\n```js\nb();\n```\nOther part:\n```js\na();\n```\n"),
         {"index.html", "b.js", "part:"}},
        {"a block with a usable name is not renamed",
         QStringLiteral("index.html\n") + page + QStringLiteral("extra.js\n```javascript\nx();\n```\n"),
         {"index.html", "extra.js"}},
        {"language tags are read in lower case",
         QStringLiteral("Page:\n```HTML\n<p>x</p>\n```\n"),
         {"index.html"}},
        {"without a page nothing is renamed", QStringLiteral("Styles:\n```css\np {}\n```\n"), {"Styles:"}},
        {"no code block", QStringLiteral("I cannot help with that."), {}},
        {"a block without a name line before it is not found",
         QStringLiteral("```html\n<p>x</p>\n```\n"),
         {}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(names(parseChat(c.answer)), c.names);
    }
}

TEST(ParseChat, AddsTheCharsetToPagesOnly)
{
    const QList<Tuple2> files = parseChat(
        QStringLiteral("index.html\n```html\n<p>x</p>\n```\nx.js\n```javascript\nlet a = \"<p>\";\n```\n"));
    // The bare fragment gains html, head and body, and the line break before its closing fence
    // ends up inside the body. The script also contains "<p>" but comes back unchanged, so markup
    // inside a script's string must not make it a page.
    EXPECT_EQ(texts(files),
              (QStringList{QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><p>x</p>\n"
                                          "</body></html>"),
                           QStringLiteral("let a = \"<p>\";\n")}));
}

TEST(ParseChat, ParsesEachPageOnceAndRefusesAnswersWithPagesBeyondTheBounds)
{
    // Ends with a line break after the closing fence, so that blocks can be joined or repeated and
    // the next name still starts a line.
    const auto block = [](const QString& name, const QString& language, const QString& code) {
        return name + QStringLiteral("\n```") + language + u'\n' + code + QStringLiteral("\n```\n");
    };
    // The link to look.css is what renames the stylesheet written as "x" in the first case.
    const QString page = QStringLiteral("<link rel=\"stylesheet\" href=\"look.css\"><p>hi</p>");
    const struct {
        const char* what;
        QString answer;
        // Exact number of HTML parses the answer may cost. Two pages must cost two, although the
        // first one is needed both for its references and for its rewritten text.
        qint64 parses;
        QStringList names;
        // A refused page discards the whole answer, including good pages before it, so names is
        // empty in those cases. Two limits show in the sizes: two pages of 400 KiB, 800 KiB
        // together, are still parsed and a third is not, while one page of 600 KiB is refused on
        // its own.
        bool refused;
    } cases[] = {
        {"two pages and a stylesheet named after the first page's link",
         block("index.html", "html", page) + block("about.html", "html", page) + block("x", "css", "p {}"),
         2,
         {"index.html", "about.html", "look.css"},
         false},
        {"a page nested too deeply after a good one",
         block("index.html", "html", page) +
             block("deep.html", "html", QStringLiteral("<div>").repeated(100000)),
         1,
         {},
         true},
        {"three pages of 400 KiB: the third is beyond the answer's bound and is not parsed",
         block("a.html", "html", QStringLiteral("<p>%1</p>").arg(QString(400 * 1024, u'x'))).repeated(3),
         2,
         {},
         true},
        {"a page of 600 KiB",
         block("index.html", "html", QStringLiteral("<p>%1</p>").arg(QString(600 * 1024, u'x'))),
         0,
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on across cases and tests, so only the difference around the call means
        // anything. It has to be read before cutting starts.
        const qint64 before = HtmlDocument::parseCount();
        const AutoCodeSteps::ChatFiles files = AutoCodeSteps::cutChatIntoFiles(c.answer);
        EXPECT_EQ(HtmlDocument::parseCount() - before, c.parses);
        EXPECT_EQ(names(files.files), c.names);
        EXPECT_EQ(files.pageRefused, c.refused);
    }
}

} // namespace
} // namespace fenx
