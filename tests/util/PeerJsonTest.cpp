/*
 * Checks the JSON reader's nesting limit and its two ways of reporting failure: parsePeerJson
 * throws a PeerJsonError whose message tells excess depth from malformed text, while readPeerJson
 * returns a discarded value. Both are templates over the JSON type, so the ordered type is tried
 * as well as the default one.
 */
#include "util/PeerJson.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

QByteArray nested(int depth, char open = '[', char close = ']')
{
    return QByteArray(depth, open) + QByteArray(depth, close);
}

// The innermost value is a number, so the depth counts objects alone: 2 gives {"a":{"a":1}}.
QByteArray nestedObjects(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "1";
    return text + QByteArray(depth, '}');
}

} // namespace

TEST(PeerJson, NestingUpToTheLimitIsReadAndDeeperIsAParseFailure)
{
    const QByteArray deepFixture = test::dataFile(QStringLiteral("remote/deep_array.json"));
    // An empty text would also fail to parse, but for another reason than depth.
    ASSERT_FALSE(deepFixture.isEmpty());
    struct Case {
        const char* why;
        QByteArray text;
        bool readable;
    };
    // The wide record adds three levels, object, list and object, around lists already at the
    // limit. Brackets inside a string do not count as nesting; a scan that took the escaped quote
    // for the end of the string would count the 1000 brackets after it.
    const Case cases[] = {
        {"lists at the limit", nested(kPeerJsonMaxDepth), true},
        {"objects at the limit", nestedObjects(kPeerJsonMaxDepth), true},
        {"lists one past the limit", nested(kPeerJsonMaxDepth + 1), false},
        {"objects one past the limit", nestedObjects(kPeerJsonMaxDepth + 1), false},
        {"a hundred thousand levels", deepFixture, false},
        {"deep inside a wide record", R"({"a": 1, "b": [1, 2, {"c": )" + nested(kPeerJsonMaxDepth) + "}]}",
         false},
        {"a deep text is only a text", R"(")" + nested(1000) + R"(")", true},
        {"an escaped quote keeps the text open", R"(["\")" + QByteArray(1000, '[') + R"(", 1])", true},
    };
    for (const Case& c : cases) {
        if (c.readable) {
            EXPECT_NO_THROW(parsePeerJson(c.text)) << c.why;
            EXPECT_NO_THROW(parsePeerJson<nlohmann::ordered_json>(c.text)) << c.why;
            // Whatever is read can be written out again.
            EXPECT_FALSE(parsePeerJson(c.text).dump().empty()) << c.why;
        } else {
            try {
                parsePeerJson(c.text);
                // Reached only if nothing was thrown; a bare try block would otherwise pass in
                // silence.
                ADD_FAILURE() << c.why << ": read";
            } catch (const PeerJsonError& error) {
                EXPECT_NE(std::string(error.what()).find("deeper than 64"), std::string::npos) << c.why;
            }
            EXPECT_THROW(parsePeerJson<nlohmann::ordered_json>(c.text), PeerJsonError) << c.why;
            EXPECT_TRUE(readPeerJson(c.text, "test").is_discarded()) << c.why;
        }
    }
}

TEST(PeerJson, TextThatIsNotJsonIsAParseFailureSayingSo)
{
    for (const char* text : {"", "{", "[1,", "nul", "{\"a\" 1}", "[1] [2]"}) {
        try {
            parsePeerJson(QByteArray(text));
            ADD_FAILURE() << text << ": read";
        } catch (const PeerJsonError& error) {
            // rfind with position 0 can match only at the start, so this tests a prefix.
            EXPECT_EQ(std::string(error.what()).rfind("not JSON", 0), 0u) << text;
        }
        EXPECT_TRUE(readPeerJson<nlohmann::ordered_json>(QByteArray(text), "test").is_discarded()) << text;
    }
}

TEST(PeerJson, ReadsWhatItIsGiven)
{
    const auto json = parsePeerJson<nlohmann::ordered_json>(R"({"b": [1, "x", null], "a": {"c": true}})");
    // The ordered type keeps b before a, as in the input; the default type would sort the keys.
    EXPECT_EQ(json.dump(), R"({"b":[1,"x",null],"a":{"c":true}})");
}
