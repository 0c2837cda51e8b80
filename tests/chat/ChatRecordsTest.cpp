/*
 * Checks the value types behind a chat: copies change just the fields they are given and leave the
 * source as it was, selections resolve to messages in conversation order, and pairs survive a
 * round trip through JSON.
 */
#include "chat/AiChatState.h"
#include "chat/OpenAiAnswer.h"
#include "chat/Tuple2.h"

#include <gtest/gtest.h>

using namespace fenx;
using json = nlohmann::ordered_json;

namespace {

// Reduces messages to their texts, so that lists can be compared without the generated ids.
QStringList contents(const QList<Message>& messages)
{
    QStringList texts;
    for (const Message& m : messages)
        texts << m.content;
    return texts;
}

} // namespace

TEST(AiChatStateTest, SelectMessagesFollowTheConversationOrder)
{
    AiChatState state;
    // The selection is given as 3, 0, 2 but comes back as 0, 2, 3: "s", "a", "q2".
    state = state.copyWith(
        {.messages = QList<Message>{Message::system("s", MsgStatus::success), Message::ask("q"),
                                    Message::answer(MsgStatus::success, "a"), Message::ask("q2")},
         .selects = QList<int>{3, 0, 2}});
    EXPECT_EQ(contents(state.selectMessages()), QStringList({"s", "a", "q2"}));

    // Positions left over from a longer conversation are skipped, not read past the end.
    state = state.copyWith({.selects = QList<int>{5, 1}});
    // Of four messages position 5 doesn't exist, which leaves position 1, "q".
    EXPECT_EQ(contents(state.selectMessages()), QStringList({"q"}));
    // The system message "s" is left out, and the selection has no influence here.
    EXPECT_EQ(contents(state.realMessages()), QStringList({"q", "a", "q2"}));
}

TEST(AiChatStateTest, CopyWithReplacesOnlyWhatIsGiven)
{
    const Message ask = Message::ask("q");
    AiChatState state;
    state = state.copyWith({.messages = QList<Message>{ask},
                            .sessions = QList<SessionPo>{SessionPo{0, "临时会话", "", 1}},
                            .selectMode = true,
                            .sessionMessageCost = 77});

    const AiChatState next = state.copyWith({.openAiConfig = OpenAiConfig{}.copyWith({.contextSize = 2})});
    EXPECT_EQ(next.messages, state.messages);
    // The id must survive too, or the copied state would hold a different message with the same
    // text.
    EXPECT_EQ(next.messages.messages().first().generateId, ask.generateId);
    EXPECT_EQ(next.sessions, state.sessions);
    EXPECT_TRUE(next.selectMode);
    EXPECT_EQ(next.sessionMessageCost, 77);
    EXPECT_EQ(next.openAiConfig.contextSize, 2);
    // The source still has its default configuration: copyWith works on a copy.
    EXPECT_EQ(state.openAiConfig, OpenAiConfig{});
}

TEST(ChatRecordsTest, MessageCopyKeepsItsIdentity)
{
    const Message answer = Message::answer(MsgStatus::waiting, "par");
    // A waiting answer that is completed stays the same message, recognisable by its id.
    const Message done = answer.copyWith({.content = "partial", .status = MsgStatus::success});
    EXPECT_EQ(done.generateId, answer.generateId);
    EXPECT_EQ(done.type, answer.type);
}

TEST(ChatRecordsTest, OpenAiAnswerCopy)
{
    const OpenAiAnswer answer{120, "text"};
    const OpenAiAnswer code =
        answer.copyWith({.subType = kMSTACResult, .realResult = "r", .extraJson = "{}"});
    // The first two fields are carried over; 600 is the value of kMSTACResult.
    EXPECT_EQ(code, (OpenAiAnswer{120, "text", 600, "r", "{}"}));
}

TEST(ChatRecordsTest, Tuple2Json)
{
    const Tuple2 pair{"/spell/folder", "index.html"};
    // The exact text can be compared because ordered_json keeps the order of insertion.
    EXPECT_EQ(pair.toJson().dump(), R"({"item1":"/spell/folder","item2":"index.html"})");
    EXPECT_EQ(Tuple2::fromJson(pair.toJson()), pair);
    // A missing key reads as an empty string and doesn't throw.
    EXPECT_EQ(Tuple2::fromJson(json::parse(R"({"item2": "x"})")), (Tuple2{"", "x"}));
    EXPECT_EQ(Tuple2::fromJson(json::parse("{}")), Tuple2{});
}
