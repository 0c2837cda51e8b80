/*
 * Checks the Message value type on its own, without a database: what the factory functions fill
 * in, how changed copies are made, when a message counts as busy and how it prints. The factories
 * ask, answer and system give the types 0, 1 and 2. A message they return has -1 as id and time,
 * which marks it as not stored yet.
 */
#include "storage/Message.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace fenx;

TEST(MessageTest, ConstructorsSetTypeAndDefaults)
{
    const Message ask = Message::ask("q");
    EXPECT_EQ(ask.type, 0);
    EXPECT_EQ(ask.status, MsgStatus::success);
    EXPECT_EQ(ask.content, "q");

    const Message answer = Message::answer(MsgStatus::start);
    EXPECT_EQ(answer.type, 1);
    EXPECT_EQ(answer.status, MsgStatus::start);
    EXPECT_EQ(answer.content, "");
    EXPECT_EQ(answer.multiple, 1);

    // The arguments go by position: status, content, cost, extraJson, multiple, realContent,
    // subType. Several share a type, so the compiler would not notice a swap; distinct values make
    // one visible here.
    const Message full = Message::answer(MsgStatus::typing, "a", 30, "{}", 8, "real", kMSTACResult);
    EXPECT_EQ(full.cost, 30);
    EXPECT_EQ(full.extraJson, "{}");
    EXPECT_EQ(full.multiple, 8);
    EXPECT_EQ(full.realContent, "real");
    EXPECT_EQ(full.subType, 600);

    const Message system = Message::system("s", MsgStatus::error, kMSTACResultHint);
    EXPECT_EQ(system.type, 2);
    EXPECT_EQ(system.status, MsgStatus::error);
    EXPECT_EQ(system.subType, 700);
    EXPECT_EQ(system.cost, 0);

    for (const Message& m : {ask, answer, full, system}) {
        EXPECT_EQ(m.id, -1);
        EXPECT_EQ(m.createAt, -1);
    }
}

TEST(MessageTest, GenerateIdsAreFreshVersion4Uuids)
{
    // The 4 that opens the third group is the UUID version, and 8, 9, a or b opening the fourth is
    // the variant. QUuid's default text form would fail, as it has braces around it.
    static const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = Message::ask("q").generateId;
        EXPECT_TRUE(uuid4.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A set drops duplicates, so 50 entries mean that no id came up twice.
    EXPECT_EQ(seen.size(), 50);
}

// Type -1 is none of the types the factories give, and the generate id is empty where theirs is a
// fresh UUID.
TEST(MessageTest, EmptyMessageIsThePlaceholder)
{
    EXPECT_EQ(kEmptyMessage.type, -1);
    EXPECT_EQ(kEmptyMessage.status, MsgStatus::success);
    EXPECT_EQ(kEmptyMessage.multiple, 1);
    EXPECT_EQ(kEmptyMessage.id, -1);
    EXPECT_EQ(kEmptyMessage.createAt, -1);
    EXPECT_TRUE(kEmptyMessage.generateId.isEmpty());
    EXPECT_TRUE(kEmptyMessage.content.isEmpty());
}

TEST(MessageTest, CopyWithReplacesOnlyTheNamedFields)
{
    Message original = Message::answer(MsgStatus::waiting, "part", 12, "", 8);
    original.id = 3;

    // With no field named, the copy must equal the original, so unnamed fields keep their values
    // instead of falling back to defaults.
    const Message same = original.copyWith({});
    EXPECT_EQ(same, original);

    const Message changed = original.copyWith({.content = "all",
                                               .createAt = 99,
                                               .extraJson = "{}",
                                               .realContent = "r",
                                               .status = MsgStatus::typing,
                                               .subType = kMSTACResult});
    Message expected = original;
    expected.content = "all";
    expected.createAt = 99;
    expected.extraJson = "{}";
    expected.realContent = "r";
    expected.status = MsgStatus::typing;
    expected.subType = kMSTACResult;
    EXPECT_EQ(changed, expected);
}

// Start, waiting and typing are the states of an unfinished answer; success and error both end it.
TEST(MessageTest, BusyWhileAnAnswerIsUnderway)
{
    EXPECT_TRUE(Message::answer(MsgStatus::start).isBusy());
    EXPECT_TRUE(Message::answer(MsgStatus::waiting).isBusy());
    EXPECT_TRUE(Message::answer(MsgStatus::typing).isBusy());
    EXPECT_FALSE(Message::answer(MsgStatus::success).isBusy());
    EXPECT_FALSE(Message::system("e", MsgStatus::error).isBusy());
}

TEST(MessageTest, TextFormShortensTheTexts)
{
    // The 13 characters of the content are cut to "0123456789" and the 16 of the real content to
    // "realrealre". The whole text is compared exactly, punctuation included.
    Message m = Message::answer(MsgStatus::waiting, "0123456789abc", 5, "{}", 1, "realrealrealreal");
    m.generateId = "g";
    EXPECT_EQ(m.toString(),
              "Message{content: 0123456789, cost: 5, type: 1, status: waiting, multiple: 1, id: -1, "
              "createAt: -1, subType: 0, realContext: realrealre,, extraJson: {}, generateId: g}");
}
