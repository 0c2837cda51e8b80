/*
 * Checks the JSON form of one message record and of a list of them: six text keys, written in a
 * fixed order and each required on reading. The tests start from sampleJson() and damage one key
 * at a time, so a failure points at that key. Missing keys, wrong value types and a wrong outer
 * shape all have to end in SystemMessageFormatError.
 */
#include "texts/SystemMessage.h"

#include <gtest/gtest.h>

using namespace fenx;
using nlohmann::ordered_json;

namespace {

// In the order toJson has to write them. The same list drives the missing and mistyped cases, so a
// new key added here is covered by both.
const char* const kKeys[] = {"question", "answer",  "minAppVersionString", "maxAppVersionString",
                             "type",     "platform"};

// Parsed anew at each call, so a test can erase or overwrite keys without affecting another's
// input.
ordered_json sampleJson()
{
    return ordered_json::parse(
        R"({"question":"什么是上下文？","answer":"zu课堂：…","minAppVersionString":"1.8.8",
        "maxAppVersionString":"0","type":"hint|question","platform":"all"})");
}

} // namespace

TEST(SystemMessageRecord, WritesTheSixKeysInOrderAndReadsThemBack)
{
    const SystemMessage message = SystemMessage::fromJson(sampleJson());
    EXPECT_EQ(message.question, QStringLiteral("什么是上下文？"));
    EXPECT_EQ(message.minAppVersionString, QStringLiteral("1.8.8"));
    EXPECT_EQ(message.type, QStringLiteral("hint|question"));

    const ordered_json written = message.toJson();
    // The loop below indexes kKeys along with the written keys, so an extra key must stop the test
    // here.
    ASSERT_EQ(written.size(), std::size(kKeys));
    std::size_t i = 0;
    for (auto it = written.begin(); it != written.end(); ++it, ++i)
        EXPECT_EQ(it.key(), kKeys[i]);
    EXPECT_EQ(written, sampleJson());
}

TEST(SystemMessageRecord, EveryKeyIsRequiredAsText)
{
    for (const char* key : kKeys) {
        ordered_json missing = sampleJson();
        missing.erase(key);
        EXPECT_THROW(SystemMessage::fromJson(missing), SystemMessageFormatError) << "without " << key;

        // A number is not turned into text, and null is not read as an empty text.
        for (const ordered_json& wrong : {ordered_json(0), ordered_json(nullptr), ordered_json::array()}) {
            ordered_json mistyped = sampleJson();
            mistyped[key] = wrong;
            EXPECT_THROW(SystemMessage::fromJson(mistyped), SystemMessageFormatError)
                << key << " = " << wrong;
        }
    }
    EXPECT_THROW(SystemMessage::fromJson(ordered_json::array()), SystemMessageFormatError);
}

TEST(SystemMessageRecord, ListFailsWholeOnOneBadEntry)
{
    ordered_json list = ordered_json::array({sampleJson(), sampleJson()});
    EXPECT_EQ(systemMessagesFromJson(list).size(), 2);
    // The first entry is still good, yet the call throws rather than returning a list of one.
    list[1].erase("platform");
    EXPECT_THROW(systemMessagesFromJson(list), SystemMessageFormatError);
    // A single record is not accepted as a list of one either.
    EXPECT_THROW(systemMessagesFromJson(sampleJson()), SystemMessageFormatError);
}
