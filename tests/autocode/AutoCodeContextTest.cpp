/*
 * Checks how AutoCodeContext picks the current spell out of a session's messages, how often it
 * reminds the user to start a new one, and how it builds the JSON messages. Small factories make
 * messages with just the content and sub-type that matter, and contents() reduces a list to its
 * texts so that whole selections can be compared. The cases are tables, and each failure names its
 * row.
 */
#include "autocode/AutoCodeContext.h"
#include "AutoCodeTestSupport.h"
#include "support/ContextGuard.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

// In the tables below, 200 marks a question that opens a spell and 800 one that gives feedback on
// it.
Message ask(const QString& text, int subType)
{
    Message message = Message::ask(text);
    message.subType = subType;
    return message;
}

Message result(const QString& text, int subType = kMSTACResult)
{
    return Message::answer(MsgStatus::success, text, 10, {}, 1, text, subType);
}

// The content is "hint" whatever the sub-type, so an end marker also shows up as "hint" in the
// expected lists.
Message hint(int subType = kMSTACResultHint)
{
    return Message::system(QStringLiteral("hint"), MsgStatus::success, subType);
}

QStringList contents(const QList<Message>& messages)
{
    QStringList texts;
    for (const Message& message : messages)
        texts.append(message.content);
    return texts;
}

TEST(AutoCodeContextTest, CurrentSpellIsReadFromTheMessages)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    const Message greeting = Message::system(QStringLiteral("greeting"), MsgStatus::success, kMSTACInit);
    const Message plainAsk = Message::ask(QStringLiteral("hello"));
    const Message plainAnswer = Message::answer(MsgStatus::success, QStringLiteral("hi"));
    // With feedback f1 to f3 the results r1 to r3 drop out, r4 stays and the count is 3. A failed
    // result replaces nothing: r1 remains beside "bad". An end marker in last place empties the
    // spell, but a feedback question after it brings the old spell back.
    const struct {
        const char* name;
        QList<Message> messages;
        QStringList spell;
        int feedbacks;
    } cases[] = {
        {"empty session", {}, {}, 0},
        {"only ordinary messages", {plainAsk, plainAnswer}, {}, 0},
        {"greeting only", {greeting}, {}, 0},
        {"first result", {greeting, ask("calc", 200), result("r1"), hint()}, {"calc", "r1", "hint"}, 0},
        {"ordinary messages are left out",
         {ask("calc", 200), plainAsk, result("r1"), plainAnswer, hint()},
         {"calc", "r1", "hint"},
         0},
        {"three feedback rounds keep only the newest result",
         {ask("calc", 200), result("r1"), hint(), ask("f1", 800), result("r2"), hint(), ask("f2", 800),
          result("r3"), hint(), ask("f3", 800), result("r4"), hint()},
         {"calc", "hint", "f1", "hint", "f2", "hint", "f3", "r4", "hint"},
         3},
        {"failed results stay",
         {ask("calc", 200), result("r1"), hint(), ask("f1", 800), result("bad", kMSTACResultError)},
         {"calc", "r1", "hint", "f1", "bad"},
         1},
        {"ended spell", {ask("calc", 200), result("r1"), hint(), hint(kMSTACEnd)}, {}, 0},
        {"a new spell after an ended one",
         {ask("calc", 200), result("r1"), hint(), hint(kMSTACEnd), ask("clock", 200), result("c1")},
         {"clock", "c1"},
         0},
        {"a question after the end marker opens nothing by itself",
         {ask("calc", 200), result("r1"), hint(kMSTACEnd), ask("f", 800)},
         {"calc", "r1", "hint", "f"},
         1},
    };
    for (const auto& c : cases) {
        // A new context for each row, because the selection leaves its feedback count in the
        // object. userFeedBackTimes() must be read after getLastRealMessageContext().
        AutoCodeContext context{services};
        EXPECT_EQ(contents(context.getLastRealMessageContext(c.messages)), c.spell) << c.name;
        EXPECT_EQ(context.userFeedBackTimes(), c.feedbacks) << c.name;
    }
}

TEST(AutoCodeContextTest, HintRhythmOverFeedbackRounds)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    const QString usual = QStringLiteral("法术雏形已生成！\n\n如果有问题，可以继续发送消息，对法术进行调整！"
                                         "\n\n如果没问题，可以点击 “新建法术” 按钮！");
    const QString reminder = QStringLiteral("提示：要开始新的法术，请点击 “新建法术” 按钮！");
    // Index: feedback questions before the present one (0 = the first result of a spell).
    const struct {
        int hintTimes;
        // With 2 the reminder comes after 2, 4 and 6 feedbacks, with 3 after 3 and 6. Both 1 and
        // -1 remind from the first feedback on, and 0 never does. The first result always gets the
        // usual text.
        QList<bool> reminds;
    } cases[] = {
        {2, {false, false, true, false, true, false, true}},
        {3, {false, false, false, true, false, false, true}},
        {1, {false, true, true, true}},
        {-1, {false, true, true, true}},
        {0, {false, false, false, false}},
    };
    const AutoCodeContext context{services};
    for (const auto& c : cases) {
        for (int times = 0; times < c.reminds.size(); ++times)
            EXPECT_EQ(context.resultHint(times, c.hintTimes), c.reminds[times] ? reminder : usual)
                << "every " << c.hintTimes << ", after " << times << " feedbacks";
    }
}

TEST(AutoCodeContextTest, MessageHelpers)
{
    nlohmann::ordered_json context = nlohmann::ordered_json::array();
    context = AutoCodeContext::userNext(context, QStringLiteral("a"));
    // An empty text adds no message, so the array still holds only "a".
    context = AutoCodeContext::userNext(context, QString());
    // The comparison is by text and relies on ordered_json keeping insertion order. Plain json
    // would sort "content" before "role".
    EXPECT_EQ(context.dump(), R"([{"role":"user","content":"a"}])");
    EXPECT_EQ(AutoCodeContext::fsystem(QStringLiteral("s")).dump(), R"({"role":"system","content":"s"})");
}

} // namespace
} // namespace fenx
