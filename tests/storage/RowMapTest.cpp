/*
 * Checks the conversions between stored rows, their JSON maps and Message values. The JSON type
 * keeps keys in insertion order, so the order of columns can be checked along with the values. An
 * id of -1 means a row not saved yet and corresponds to null in the JSON.
 */
#include "storage/MessagePo.h"
#include "storage/SessionPo.h"
#include "support/ContextGuard.h"

#include <gtest/gtest.h>

using namespace fenx;
using json = nlohmann::ordered_json;

namespace {

std::vector<std::string> keys(const json& object)
{
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items())
        names.push_back(key);
    return names;
}

// Columns that have defaults hold other values here, such as multiple 8 instead of 1 and sub_type
// 600 instead of 0, so a key that is ignored on reading shows up.
const json kFullRow = json::parse(R"({"id": 7, "content": "c", "create_at": 10, "cost": 3, "session_id": 2,
    "type": 1, "multiple": 8, "sub_type": 600, "real_context": "r", "extra_json": "{}", "generate_id": "g"})");

} // namespace

TEST(RowMapTest, SessionRowMap)
{
    EXPECT_EQ((SessionPo{3, "t", "d", 9}).toJson().dump(),
              R"({"id":3,"title":"t","description":"d","create_at":9})");
    EXPECT_TRUE((SessionPo{-1, "t", "d", 9}).toJson()["id"].is_null());

    // A null id becomes -1 and a null description an empty text. The next check leaves both keys
    // out altogether, and that is an error.
    EXPECT_EQ(
        SessionPo::fromJson(json::parse(R"({"id":null,"title":"标题","description":null,"create_at":9})")),
        (SessionPo{-1, "标题", "", 9}));
    EXPECT_THROW(SessionPo::fromJson(json::parse(R"({"title":"t","create_at":9})")), json::exception);
}

TEST(RowMapTest, MessageRowMapKeepsColumnOrder)
{
    const MessagePo row = MessagePo::fromJson(kFullRow);
    // The members are listed in the order of the struct, which differs from the JSON: the session
    // id comes second here but fifth there.
    EXPECT_EQ(row, (MessagePo{7, 2, "c", 10, 1, 3, 8, 600, "r", "{}", "g"}));
    EXPECT_EQ(row.toJson(), kFullRow);
    EXPECT_EQ(keys(row.toJson()), keys(kFullRow));

    json noId = kFullRow;
    noId.erase("id");
    EXPECT_EQ(row.toJsonNoId(), noId);

    MessagePo unsaved = row;
    unsaved.id = -1;
    EXPECT_TRUE(unsaved.toJson()["id"].is_null());
}

TEST(RowMapTest, MessageRowRequiredAndDefaultedKeys)
{
    // Null and absent are treated alike for the optional columns: multiple becomes 1, sub_type 0
    // and the texts empty.
    json oldRow = kFullRow;
    oldRow["id"] = nullptr;
    oldRow["multiple"] = nullptr;
    oldRow["sub_type"] = nullptr;
    oldRow.erase("real_context");
    oldRow["extra_json"] = nullptr;
    oldRow.erase("generate_id");
    EXPECT_EQ(MessagePo::fromJson(oldRow), (MessagePo{-1, 2, "c", 10, 1, 3, 1, 0, "", "", ""}));

    // The id is among the required keys even though its value may be null, as above.
    for (const char* required : {"id", "cost", "session_id", "content", "create_at", "type"}) {
        SCOPED_TRACE(required);
        json missing = kFullRow;
        missing.erase(required);
        EXPECT_THROW(MessagePo::fromJson(missing), json::exception);
    }
}

TEST(RowMapTest, NewRowsAndMessages)
{
    test::ContextGuard context;
    Services& services = context.services;
    // A fixed clock makes the creation time of new rows predictable to the millisecond.
    context.clock->setNowMs(1'700'000'000'777);

    const Message answer = Message::answer(MsgStatus::typing, "a", 30, "{}", 8, "real", kMSTACResult);
    const MessagePo row = MessagePo::newRow(answer, 4, services.nowMs());
    EXPECT_EQ(row,
              (MessagePo{-1, 4, "a", 1'700'000'000'777, 1, 30, 8, 600, "real", "{}", answer.generateId}));
    EXPECT_EQ(SessionPo::newRow("t", "d", services.nowMs()), (SessionPo{-1, "t", "d", 1'700'000'000'777}));
    // An explicit 0 is kept as an id; only -1 means unsaved.
    EXPECT_EQ(SessionPo::newRow("t", "d", services.nowMs(), 0).id, 0);

    MessagePo stored = row;
    stored.id = 12;
    const Message back = stored.toMessage();
    // The row has no column for the status, so a message stored while typing comes back as
    // success. The generate id does survive the round trip.
    Message expected = answer.copyWith({.createAt = 1'700'000'000'777, .status = MsgStatus::success});
    expected.id = 12;
    EXPECT_EQ(back, expected);
}
