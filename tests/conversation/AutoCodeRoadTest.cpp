/*
 * Follows an AutoCode question from the request sent to the model, through the streamed reply, to
 * the files written and the hint shown. The scripted model picks its reply by the number of
 * requests so far, and generated folders land in a temporary directory that each test can inspect.
 * What a request contains depends on the spell in progress: its first question, feedback on a
 * result, or a new start after a kMSTACEnd entry. Hints depend on the test clock, so a test must
 * advance it before it can claim that one came or stayed away.
 */
#include "ChatFixture.h"
#include "autocode/AutoCodeSteps.h"
#include "autocode/AutoCodeTexts.h"
#include "autocode/HtmlDocument.h"
#include "support/FakeHost.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using test::ScriptedHttpServer;

QString sample(const QString& name)
{
    return QString::fromUtf8(test::dataFile(QStringLiteral("autocode/") + name));
}

// The {"role", "content"} pairs of a request body's messages.
QList<QPair<QString, QString>> messagesOf(const QByteArray& body)
{
    // The order of the messages is kept, since the tests compare whole lists. A missing key makes
    // at() throw, so a malformed body fails the test instead of giving a short list.
    QList<QPair<QString, QString>> pairs;
    const auto json = nlohmann::json::parse(body.toStdString());
    for (const auto& entry : json.at("messages"))
        pairs.append({QString::fromStdString(entry.at("role").get<std::string>()),
                      QString::fromStdString(entry.at("content").get<std::string>())});
    return pairs;
}

QString feedbackPrompt(const QString& text)
{
    // replace() changes the string it is called on, so the template is copied first.
    QString prompt = autocodetexts::kFeedbackPrompt;
    return prompt.replace(QStringLiteral("xxxxx"), text);
}

// Both hints are spelled out here instead of being taken from the application's texts, so a change
// in the wording shows up as a failure.
const QString kUsualHint = QStringLiteral("法术雏形已生成！\n\n如果有问题，可以继续发送消息，对法术进行调整！"
                                          "\n\n如果没问题，可以点击 “新建法术” 按钮！");
const QString kReminder = QStringLiteral("提示：要开始新的法术，请点击 “新建法术” 按钮！");

// The AutoCode road of the chat controller against a scripted model that answers with the given texts
// in turn; the backend is the local service.
class AutoCodeRoadTest : public test::ChatFixture {
protected:
    ScriptedHttpServer model;
    // Indexed by the request count of the whole test, which does not start again when a new spell
    // begins.
    QStringList answers;
    // Removed with its contents when the fixture goes, so a test starts with an empty directory
    // and may check that it stayed empty.
    QTemporaryDir support;

    // The base fixture comes first, as everything below works on what it sets up. The paths are
    // replaced before any question is asked, so no result is written outside the temporary
    // directory.
    void SetUp() override
    {
        ChatFixture::SetUp();
        services.platform.paths = std::make_shared<test::FakePaths>(support.path());
        signIn();
        // Generated applications are long; the balance of a new account would not pay for them.
        setBalances(1000000, 0);
        user.toggleUseApp();
        useProxy(model.baseUrl());
        model.setResponder([this](const ScriptedHttpServer::Request&) {
            // The request being answered is already counted, so the first one reads index 0. A
            // request too many gets a text without code and shows up as a failed result.
            const QString text = answers.value(model.requests().size() - 1, QStringLiteral("out of answers"));
            // A few pieces, as a model streams it.
            QList<QByteArray> events;
            // Cuts the text into pieces of at most 400 characters: 1000 characters become 400, 400
            // and 200.
            for (qsizetype at = 0; at < text.size(); at += 400)
                events.append(ScriptedHttpServer::contentEvent(text.mid(at, 400)));
            events.append("data: [DONE]\n\n");
            return ScriptedHttpServer::streamScript(events);
        });
    }

    // The hint that follows a result is said a moment after it, well within this.
    static constexpr qint64 kHintDueMs = 1000;

    // Asks, lets the moment for the hint that follows a result pass, then finishes writing out the
    // answer as the chat view does.
    void askAndSettle(const QString& question)
    {
        // The clock moves before typeDone(), so the hint arrives while the answer is still being
        // written out, and the answer must still be found and finished although it is no longer
        // the last entry.
        ask(question);
        guard.clock->advanceMs(kHintDueMs);
        chat.typeDone();
    }

    QList<Message> withSubType(int subType) const
    {
        // Keeps the order on screen, so the last match is the newest. The list may be empty, in
        // which case last() must not be called on it.
        QList<Message> found;
        for (const Message& message : entries())
            if (message.subType == subType)
                found.append(message);
        return found;
    }
};

TEST_F(AutoCodeRoadTest, SpellRoundsShapeTheRequestsAndTheHints)
{
    const QString calculator = sample(QStringLiteral("calculator.md"));
    // The closing line, "Round 0." to "Round 4.", makes each answer different, so a request shows
    // which result it carries.
    for (int round = 0; round < 5; ++round)
        answers.append(calculator + QStringLiteral("\nRound %1.").arg(round));
    // The sixth answer, index 5, is used only after the spell has been ended.
    answers.append(calculator + QStringLiteral("\nA clock this time."));

    askAndSettle(QStringLiteral("写一个计算器"));
    ASSERT_EQ(model.requests().size(), 1);
    const auto body = nlohmann::json::parse(model.requests()[0].body.toStdString());
    EXPECT_EQ(body.at("model"), "gpt-3.5-turbo-16k-0613");
    EXPECT_EQ(body.at("max_tokens"), 5500);
    EXPECT_DOUBLE_EQ(body.at("temperature").get<double>(), 0.5);
    const QList<QPair<QString, QString>> first{{"system", autocodetexts::kGeneratePrompt},
                                               {"user", "My requirement is:\n写一个计算器"}};
    EXPECT_EQ(messagesOf(model.requests()[0].body), first);

    // The question carries what was really sent; the answer names its folder; the hint follows.
    QList<Message> shown = entries();
    // The question, its result and the hint are the last three entries and are read from the end,
    // which needs at least three to be there.
    ASSERT_GE(shown.size(), 3);
    const Message question = shown[shown.size() - 3];
    const Message result = shown[shown.size() - 2];
    EXPECT_EQ(question.subType, kMSTACUseMainPrompt);
    EXPECT_EQ(question.content, QStringLiteral("写一个计算器"));
    EXPECT_EQ(question.realContent, QStringLiteral("My requirement is:\n写一个计算器"));
    EXPECT_EQ(result.subType, kMSTACResult);
    // The hint came while the answer was still being written out; finishing it finishes the answer.
    EXPECT_EQ(result.status, MsgStatus::success);
    EXPECT_EQ(result.content, answers[0]);
    EXPECT_EQ(result.realContent, answers[0]);
    // The extra data of a result is a pair: the folder its files were written to and the page to
    // open in it.
    const Tuple2 folder = Tuple2::fromJson(nlohmann::ordered_json::parse(result.extraJson.toStdString()));
    EXPECT_EQ(folder.item1, QDir(support.path()).filePath(AutoCodeSteps::spellFolderName(answers[0])));
    EXPECT_EQ(folder.item2, QStringLiteral("index.html"));
    for (const char* file :
         {"index.html", "style.css", "script.js", "TidePortalEnter.html", "TidePortalEnterLocal.html",
          "TidePortalEnterEmpty.html", "TidePortalEnterLocalEmpty.html"})
        EXPECT_TRUE(QFile::exists(QDir(folder.item1).filePath(QString::fromLatin1(file)))) << file;
    EXPECT_EQ(shown.last().subType, kMSTACResultHint);
    EXPECT_EQ(shown.last().content, kUsualHint);

    // What a fresh start reads back from the database.
    const QList<MessagePo> rows = storedRows();
    // Equal sizes let the rows below be matched with the entries by their distance from the end.
    ASSERT_EQ(rows.size(), shown.size());
    EXPECT_EQ(rows[rows.size() - 3].subType, kMSTACUseMainPrompt);
    EXPECT_EQ(rows[rows.size() - 3].realContent, question.realContent);
    EXPECT_EQ(rows[rows.size() - 2].subType, kMSTACResult);
    EXPECT_EQ(rows[rows.size() - 2].extraJson, result.extraJson);
    EXPECT_EQ(rows.last().subType, kMSTACResultHint);

    // A second question, even about something else, is feedback on the newest result.
    askAndSettle(QStringLiteral("改成红色"));
    // Earlier questions go out as the user typed them, without "My requirement is:" around them.
    // Only the newest text is wrapped, here in the feedback prompt.
    const QList<QPair<QString, QString>> second{{"system", autocodetexts::kGeneratePrompt},
                                                {"user", "写一个计算器"},
                                                {"assistant", answers[0]},
                                                {"user", feedbackPrompt("改成红色")}};
    EXPECT_EQ(messagesOf(model.requests()[1].body), second);
    EXPECT_EQ(withSubType(kMSTACUserFeedback).last().realContent, feedbackPrompt("改成红色"));

    // These are requests three to five, so "f4" is at index 4 and the newest result before it is
    // answers[3].
    for (const char* feedback : {"f2", "f3", "f4"})
        askAndSettle(QString::fromLatin1(feedback));
    ASSERT_EQ(model.requests().size(), 5);
    // Every question of the spell, only the newest result.
    const QList<QPair<QString, QString>> fifth{{"system", autocodetexts::kGeneratePrompt},
                                               {"user", "写一个计算器"},
                                               {"user", "改成红色"},
                                               {"user", "f2"},
                                               {"user", "f3"},
                                               {"assistant", answers[3]},
                                               {"user", feedbackPrompt("f4")}};
    EXPECT_EQ(messagesOf(model.requests()[4].body), fifth);
    QStringList hints;
    for (const Message& message : withSubType(kMSTACResultHint))
        hints.append(message.content);
    // One hint for each result: the fourth is the reminder to start a new spell, and the fifth is
    // the usual one again.
    EXPECT_EQ(hints, (QStringList{kUsualHint, kUsualHint, kUsualHint, kReminder, kUsualHint}));

    // "新建法术" ends the spell: the next question starts a new one.
    chat.system(autocodetexts::kSpellEnded, kMSTACEnd);
    askAndSettle(QStringLiteral("写一个时钟"));
    const QList<QPair<QString, QString>> fresh{{"system", autocodetexts::kGeneratePrompt},
                                               {"user", "My requirement is:\n写一个时钟"}};
    // Nothing of the first spell is left in the request, although its entries are still on screen.
    EXPECT_EQ(messagesOf(model.requests()[5].body), fresh);
    // Only the first question of a spell has this subtype, so two spells give two of them.
    EXPECT_EQ(withSubType(kMSTACUseMainPrompt).size(), 2);
}

TEST_F(AutoCodeRoadTest, AnswerWithoutCodeFailsWithoutHint)
{
    answers = {QStringLiteral("I would rather describe the calculator in words.")};
    askAndSettle(QStringLiteral("写一个计算器"));
    // The error is still the last entry after the time for a hint has passed, so nothing followed
    // it.
    const Message result = last();
    EXPECT_EQ(result.subType, kMSTACResultError);
    EXPECT_EQ(result.content, QStringLiteral("法术生成失败，请检查咒语！"));
    // The user sees a fixed failure text, while the model's own words are kept beside it.
    EXPECT_EQ(result.realContent, answers[0]);
    EXPECT_TRUE(withSubType(kMSTACResultHint).isEmpty());
    EXPECT_TRUE(QDir(support.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(AutoCodeRoadTest, AnswerWithAPageBeyondTheBoundsFailsWithItsReasonAndKeepsTheText)
{
    // Nests 100000 elements, 500000 characters of tags, while the page below is a single paragraph
    // of 600 * 1024 = 614400 characters. One is extreme in depth and the other in length.
    const QString deep = QStringLiteral("index.html\n```html\n") + QStringLiteral("<div>").repeated(100000) +
                         QStringLiteral("\n```\n");
    const QString large =
        QStringLiteral("index.html\n```html\n<p>%1</p>\n```\n").arg(QString(600 * 1024, u'x'));
    answers = {deep, large};
    for (const QString& answer : answers) {
        // Read again for each answer, because the count belongs to the class and not to this test;
        // only its change says anything.
        const qint64 parses = HtmlDocument::parseCount();
        askAndSettle(QStringLiteral("写一个计算器"));
        const Message result = last();
        EXPECT_EQ(result.subType, kMSTACResultError);
        EXPECT_EQ(result.content, autocodetexts::kResultPageRefused);
        EXPECT_EQ(result.realContent, answer);
        EXPECT_EQ(HtmlDocument::parseCount(), parses) << "the page never reached the parser";
        // Ends the spell, so that the second page is also asked for by a first question and not by
        // feedback.
        chat.system(autocodetexts::kSpellEnded, kMSTACEnd);
    }
    EXPECT_TRUE(withSubType(kMSTACResultHint).isEmpty());
    EXPECT_TRUE(QDir(support.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(AutoCodeRoadTest, RefusedRequestMakesNoFilesAndNoHint)
{
    // Takes the place of the responder from SetUp(), so the answers list plays no part here.
    model.setResponder([](const ScriptedHttpServer::Request&) {
        return ScriptedHttpServer::plainAnswer(
            400, R"({"error":{"message":"This model's maximum context length is 4097 tokens.","type":)"
                 R"("invalid_request_error","param":"messages","code":"context_length_exceeded"}})");
    });
    ask(QStringLiteral("写一个计算器"));
    // A hint wrongly planned for the refused request would get its chance to appear now, before
    // the checks that there is none.
    guard.clock->advanceMs(kHintDueMs);
    EXPECT_EQ(last().status, MsgStatus::error);
    EXPECT_TRUE(withSubType(kMSTACResultHint).isEmpty());
    EXPECT_TRUE(withSubType(kMSTACResult).isEmpty());
    EXPECT_TRUE(QDir(support.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // The question still tells what was sent.
    EXPECT_EQ(withSubType(kMSTACUseMainPrompt).value(0).realContent,
              QStringLiteral("My requirement is:\n写一个计算器"));
}

TEST_F(AutoCodeRoadTest, StopClosesTheAutoCodeRequest)
{
    model.setResponder([](const ScriptedHttpServer::Request&) {
        QList<QByteArray> events;
        for (int i = 0; i < 50; ++i)
            events.append(ScriptedHttpServer::contentEvent(QStringLiteral("piece%1 ").arg(i)));
        // Fifty events 200 ms apart take about ten seconds, far longer than the 700 ms until the
        // stop.
        return ScriptedHttpServer::streamScript(events, 200);
    });
    // Set up before asking, since ask() returns only when the answer has ended. The timer runs on
    // real time, as the pauses of the scripted stream do, and not on the test clock.
    QTimer::singleShot(700, &chat, [this] { chat.cancelSend(); });
    ask(QStringLiteral("写一个计算器"));
    // The part that arrived stays as the answer; the stream did not run to its end.
    EXPECT_TRUE(last().content.startsWith(QStringLiteral("piece0 "))) << last().content.toStdString();
    // This is the last piece of the script, so finding it would mean that the stop came to
    // nothing.
    EXPECT_FALSE(last().content.contains(QStringLiteral("piece49")));
    EXPECT_TRUE(withSubType(kMSTACResultHint).isEmpty());
}

} // namespace
} // namespace fenx
