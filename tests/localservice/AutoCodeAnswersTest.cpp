/*
 * Checks the local responder's answers to code-generation chats, from the first requirement
 * through rounds of feedback. Questions are built in the client's wording and handed to the
 * autocode functions, or sent over the chat completions route, and the answer comes back as one
 * text of prose and fenced files. blocksOf cuts that text up, fileOf and accentOf pick parts from
 * it, and expectWebApp compares the cut with the client's own parser. Rounds build on each other:
 * an answer goes back in as history for the next question, which must raise the version and keep
 * the earlier changes.
 */
#include "AutoCodeResponder.h"
#include "LocalResponder.h"
#include "OpenAiServiceFixture.h"
#include "autocode/AutoCodeSteps.h"
#include "autocode/AutoCodeTexts.h"

#include <QRegularExpression>

using namespace fenx::test;
namespace autocode = localservice::autocode;

namespace {

// The client's generation prompt and question forms, as it sends them.
const QString kGenerationPrompt = fenx::autocodetexts::kGeneratePrompt;

QString requirementQuestion(const QString& text)
{
    return QStringLiteral("My requirement is:\n") + text;
}

QString feedbackQuestion(const QString& text)
{
    return QStringLiteral(
               "Based on the code you provided above, I have these feedbacks and requests:\n%1\nPlease "
               "solve these issues and fix the code bugs. Please directly write out the complete code. "
               "Do not to give the process code.")
        .arg(text);
}

// One file of an answer as the generation prompt lays it out.
struct Block {
    QString name;
    QString tag;
    QString code;
};

// The blocks found the way the client finds them: a run of non-blank characters, a line break, an
// opening fence with its tag, the text up to the next fence.
QList<Block> blocksOf(const QString& answer)
{
    // The code group is lazy and crosses lines, so the code ends at the first fence after it, even
    // one meant as part of the code; the page therefore has to escape backticks. The tag may be
    // empty, the code may not.
    static const QRegularExpression block(QStringLiteral("(\\S+)\\n\\s*```([^\\n]*)\\n(.+?)```"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QList<Block> blocks;
    for (auto it = block.globalMatch(answer); it.hasNext();) {
        const auto match = it.next();
        blocks.append({match.captured(1), match.captured(2), match.captured(3)});
    }
    return blocks;
}

// The first block of that name, or an empty string when there is none. An expectation that
// something is absent therefore passes for a missing file too, so check first that the file
// exists, as expectWebApp does.
QString fileOf(const QString& answer, const QString& name)
{
    for (const Block& block : blocksOf(answer)) {
        if (block.name == name)
            return block.code;
    }
    return {};
}

// Checks the shape every generated application has.
void expectWebApp(const QString& answer)
{
    const QList<Block> blocks = blocksOf(answer);
    // Guards the indexing below. A failed ASSERT leaves only this function; the calling test goes
    // on.
    ASSERT_EQ(blocks.size(), 3) << answer.toStdString();
    EXPECT_EQ(blocks[0].name, "index.html");
    EXPECT_EQ(blocks[0].tag, "html");
    EXPECT_EQ(blocks[1].name, "style.css");
    EXPECT_EQ(blocks[1].tag, "css");
    EXPECT_EQ(blocks[2].name, "script.js");
    EXPECT_EQ(blocks[2].tag, "javascript");
    EXPECT_FALSE(answer.startsWith("index.html")) << "a line of prose comes first";
    EXPECT_FALSE(answer.trimmed().endsWith("```")) << "a closing line comes last";

    const QString& html = blocks[0].code;
    EXPECT_TRUE(html.contains(R"(<link rel="stylesheet" href="style.css">)"));
    EXPECT_TRUE(html.contains(R"(<script src="script.js"></script>)"));
    // Nothing is fetched from the network: the application works offline.
    static const QRegularExpression remote(QStringLiteral("(src|href)\\s*=\\s*\"[a-z]*:?//"));
    for (const Block& block : blocks)
        EXPECT_FALSE(block.code.contains(remote)) << block.name.toStdString();

    // The client cuts the answer into the same three files, the page linking the other two.
    const QList<fenx::Tuple2> files = fenx::AutoCodeSteps::parseChat(answer);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].item1, "index.html");
    // Style sheet and script must match blocksOf's cut to the last character. For the page, only
    // its name and the order of its links are compared.
    EXPECT_EQ(files[1], (fenx::Tuple2{"style.css", blocks[1].code}));
    EXPECT_EQ(files[2], (fenx::Tuple2{"script.js", blocks[2].code}));
    EXPECT_EQ(fenx::AutoCodeSteps::parseHtmlLink(files[0].item2), (QStringList{"style.css", "script.js"}));
}

QString accentOf(const QString& answer)
{
    // Reads up to the semicolon: "--accent: #dc2626;" gives "#dc2626". Without a style sheet or
    // the variable the result is empty, which equals no colour the tests expect.
    static const QRegularExpression accent(QStringLiteral("--accent:\\s*([^;]+);"));
    return accent.match(fileOf(answer, "style.css")).captured(1);
}

TEST(AutoCodeAnswersTest, RequirementsGetACompleteApplication)
{
    struct Case {
        const char* requirement;
        QStringList htmlHas;
        QStringList scriptHas;
    };
    // Minus, times and divide are the typographic signs, not -, * and /, so the buttons must use
    // the same characters. With the display this makes 17 parts to find.
    const QStringList calculatorKeys{"0", "1", "2", "3", "4", "5", "6", "7",
                                     "8", "9", "+", "−", "×", "÷", "=", "C"};
    QStringList calculatorButtons{R"(id="display")"};
    for (const QString& key : calculatorKeys)
        calculatorButtons.append(QStringLiteral(">%1</button>").arg(key));
    // A known word in either language, in upper or lower case, chooses the application. The last
    // requirement names none of them and still gets a full page, with its own text as title and
    // heading.
    const Case cases[] = {
        {"做一个计算器", calculatorButtons, {"getElementById(\"display\")", "\"÷\""}},
        {"a simple Calculator please", calculatorButtons, {}},
        {"帮我写一个待办清单", {"todo-input", "todo-list", "添加"}, {"localStorage", "checkbox", "删除"}},
        {"TODO app", {"todo-input"}, {"localStorage"}},
        {"做个任务清单", {"todo-input"}, {"localStorage"}},
        {"一个好看的时钟", {R"(id="clock")"}, {"setInterval(tick, 1000)", "getSeconds()"}},
        {"digital clock", {R"(id="clock")"}, {"setInterval(tick, 1000)"}},
        {"做一个猜数字游戏",
         {"<title>做一个猜数字游戏</title>", "<h1>做一个猜数字游戏</h1>", "action-button"},
         {"addEventListener(\"click\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requirement);
        const QString answer = autocode::requirementAnswer(QString::fromUtf8(c.requirement));
        expectWebApp(answer);
        for (const QString& part : c.htmlHas)
            EXPECT_TRUE(fileOf(answer, "index.html").contains(part)) << part.toStdString();
        for (const QString& part : c.scriptHas)
            EXPECT_TRUE(fileOf(answer, "script.js").contains(part)) << part.toStdString();
        EXPECT_TRUE(fileOf(answer, "index.html").contains(R"(<span id="app-version">v1</span>)"));
    }
}

TEST(AutoCodeAnswersTest, TheRequirementIsEscapedOnThePage)
{
    // Raw backticks would close the page's fence early, so they must arrive as character
    // references; the line break survives on the page. The title keeps 29 characters before the
    // ellipsis, each reference counted as one, so none of them is cut apart.
    const QString requirement = QStringLiteral("<script>alert(\"x\")</script> & ```\n再加一行");
    const QString answer = autocode::requirementAnswer(requirement);
    expectWebApp(answer);
    const QString html = fileOf(answer, "index.html");
    EXPECT_TRUE(
        html.contains("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#96;&#96;&#96;\n再加一行"))
        << html.toStdString();
    EXPECT_FALSE(html.contains("<script>alert"));
    // The title is the requirement on one line, cut short.
    EXPECT_TRUE(html.contains("<title>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp;…</title>"))
        << html.toStdString();
}

TEST(AutoCodeAnswersTest, FeedbackChangesThePreviousApplication)
{
    const QString first = autocode::answer(requirementQuestion("做一个计算器"), {});
    EXPECT_EQ(first, autocode::requirementAnswer("做一个计算器"));
    EXPECT_EQ(accentOf(first), "#6366f1");

    const QString second = autocode::answer(feedbackQuestion("按钮改成红色，<b>字大一点</b>"), {first});
    expectWebApp(second);
    QString html = fileOf(second, "index.html");
    EXPECT_TRUE(html.contains(R"(id="display")")) << "still the calculator";
    EXPECT_TRUE(html.contains(R"(<span id="app-version">v2</span>)"));
    EXPECT_TRUE(html.contains("<li>v2：按钮改成红色，&lt;b&gt;字大一点&lt;/b&gt;</li>"))
        << html.toStdString();
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_EQ(accentOf(second), "#dc2626");
    EXPECT_EQ(fileOf(second, "script.js"), fileOf(first, "script.js"));
    EXPECT_TRUE(second.contains("v2")) << "the prose names the version";

    const QString third = autocode::answer(feedbackQuestion("背景换成深色"), {first, second});
    expectWebApp(third);
    html = fileOf(third, "index.html");
    EXPECT_TRUE(html.contains(R"(<span id="app-version">v3</span>)"));
    EXPECT_FALSE(html.contains(">v2</span>"));
    // indexOf gives -1 for missing text, so the older note must be found first; otherwise the
    // order check below would hold for any position of the newer one.
    const qsizetype note2 = html.indexOf("<li>v2：");
    EXPECT_GE(note2, 0);
    EXPECT_GT(html.indexOf("<li>v3：背景换成深色</li>"), note2);
    EXPECT_EQ(accentOf(third), "#dc2626") << "earlier changes stay";
    EXPECT_TRUE(fileOf(third, "style.css").contains("--background: #111827;"));
}

TEST(AutoCodeAnswersTest, FeedbackWordsChooseTheAccent)
{
    const QString first = autocode::requirementAnswer("时钟");
    // Of several colour words the one standing first in the text wins, and case is ignored.
    // "reduce" contains "red" but does not count as a colour, and without a colour word the accent
    // stays #6366f1.
    const struct {
        const char* feedback;
        const char* accent;
    } cases[] = {
        {"改成绿色", "#16a34a"},           {"make it Blue", "#2563eb"},
        {"红色按钮，蓝色标题", "#dc2626"}, {"蓝色标题，红色按钮", "#2563eb"},
        {"reduce the spacing", "#6366f1"}, {"加一个标题", "#6366f1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feedback);
        const std::optional<QString> changed = autocode::feedbackAnswer(QString::fromUtf8(c.feedback), first);
        ASSERT_TRUE(changed);
        EXPECT_EQ(accentOf(*changed), c.accent);
        EXPECT_TRUE(fileOf(*changed, "index.html")
                        .contains(QStringLiteral("<li>v2：%1</li>").arg(QString::fromUtf8(c.feedback))));
    }
}

TEST(AutoCodeAnswersTest, FeedbackFindsTheNewestApplication)
{
    const QString clock = autocode::requirementAnswer("时钟");
    const QString failed = QStringLiteral("法术生成失败，请检查咒语！");
    // A round that gave no files is passed over.
    const QString answer = autocode::answer(feedbackQuestion("红色"), {clock, failed});
    // The clock's v1 is followed by v2: the failed round is neither the base nor counted.
    EXPECT_TRUE(fileOf(answer, "index.html").contains(R"(id="clock")"));
    EXPECT_TRUE(fileOf(answer, "index.html").contains(">v2</span>"));

    // Without any application the feedback is taken as a requirement.
    EXPECT_EQ(autocode::answer(feedbackQuestion("做一个待办清单"), {failed}),
              autocode::requirementAnswer("做一个待办清单"));
    EXPECT_EQ(autocode::answer(feedbackQuestion("做一个待办清单"), {}),
              autocode::requirementAnswer("做一个待办清单"));
}

TEST(AutoCodeAnswersTest, AHandWrittenPageGetsAVersionAndNotes)
{
    // This page has neither version nor notes. It counts as v1, so the change makes it v2, and the
    // note list and footer go in just before the closing body tag; the rest must stay character
    // for character.
    const QString previous =
        "这是改过的页面：\n\nindex.html\n```html\n<html>\n<body>\n<h1>x</h1>\n</body>\n</html>\n```\n";
    const std::optional<QString> changed = autocode::feedbackAnswer("red please", previous);
    ASSERT_TRUE(changed);
    const QList<Block> blocks = blocksOf(*changed);
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].code,
              "<html>\n<body>\n<h1>x</h1>\n"
              "  <ul id=\"change-notes\" class=\"change-notes\">\n    <li>v2：red please</li>\n  </ul>\n"
              "  <footer class=\"app-footer\">版本 <span id=\"app-version\">v2</span> · "
              "芬铎本地应答器生成</footer>\n"
              "</body>\n</html>\n");
    EXPECT_TRUE(changed->contains("没有找到样式表")) << "the colour could not be applied";

    // Other files alone are not enough: without index.html the result is empty, just as for an
    // answer with no files at all.
    EXPECT_FALSE(autocode::feedbackAnswer("red", "没有代码的回答"));
    EXPECT_FALSE(autocode::feedbackAnswer("red", "style.css\n```css\nbody {}\n```\n")) << "no page";
}

// The answers on the chat completions route.
class AutoCodeRouteTest : public OpenAiServiceFixture {
protected:
    void SetUp() override
    {
        OpenAiServiceFixture::SetUp();
        start();
    }

    // The turns alternate and begin with the user, so three turns are question, answer, question.
    // The service gets the history in the request itself, with the system prompt ahead of it.
    QString ask(const QString& system, const QStringList& turns)
    {
        QJsonArray messages{QJsonObject{{"role", "system"}, {"content", system}}};
        for (qsizetype i = 0; i < turns.size(); ++i)
            messages.append(QJsonObject{{"role", i % 2 ? "assistant" : "user"}, {"content", turns[i]}});
        const QJsonObject body{{"model", "gpt-3.5-turbo-16k-0613"},
                               {"stream", true},
                               {"messages", messages},
                               {"max_tokens", 5500},
                               {"temperature", 0.5}};
        const RawResponse response =
            post("/v1/chat/completions", QJsonDocument(body).toJson(QJsonDocument::Compact));
        // An ASSERT cannot be used in a function that returns a value, so after a wrong status the
        // body is still read and the test goes on.
        EXPECT_EQ(response.status, 200);
        // The answer is streamed, so its text comes in pieces and is joined before comparing.
        return contentsOf(response).join(QString());
    }
};

TEST_F(AutoCodeRouteTest, CodeGenerationRequestsGetApplicationsRoundAfterRound)
{
    const QString first = ask(kGenerationPrompt, {requirementQuestion("做一个计算器")});
    EXPECT_EQ(first, autocode::requirementAnswer("做一个计算器"));
    // Asking twice must give the same text, so the answer may not depend on earlier requests.
    EXPECT_EQ(ask(kGenerationPrompt, {requirementQuestion("做一个计算器")}), first);

    // The earlier question comes as shown, the newest in full.
    const QString second = ask(kGenerationPrompt, {"做一个计算器", first, feedbackQuestion("改成绿色")});
    expectWebApp(second);
    EXPECT_EQ(accentOf(second), "#16a34a");
    EXPECT_TRUE(fileOf(second, "index.html").contains(">v2</span>"));
}

TEST_F(AutoCodeRouteTest, OtherChatsKeepTheOrdinaryAnswer)
{
    // The question is worded as in a generation request; only the system prompt differs, so that
    // prompt decides which kind of answer is given.
    const QString persona = QStringLiteral("你的名字叫zu");
    const QString question = requirementQuestion("做一个计算器");
    const QString answer = ask(persona, {question});
    EXPECT_EQ(answer, localservice::responder::chatAnswer(question, persona));
    EXPECT_TRUE(blocksOf(answer).isEmpty());
}

} // namespace
