#include "chat/ChatEventReader.h"

#include <gtest/gtest.h>
#include <string>

using namespace fenx;
using Kind = ChatEventContent::Kind;

namespace {

// Lists nested depth deep around inner.
std::string nested(int depth, const std::string& inner)
{
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

} // namespace

// One reader reads every case in turn, so that what one event leaves in the parser cannot change how
// the next is read.
TEST(ChatEventReader, ReadsTheAnswerAndRefusesWhatIsNotJson)
{
    constexpr int deepest = ChatEventReader::kMaxDepth;
    const struct {
        const char* name;
        std::string json;
        Kind kind;
        std::string content;
    } cases[] = {
        {"a content event", R"({"object":"chat.completion.chunk","choices":[{"delta":{"content":"字b"}}]})",
         Kind::Data, "字b"},
        {"escapes in keys and content", R"({"\u0063hoices":[{"delta":{"content":"a\n\u00e9"}}]})", Kind::Data,
         "a\né"},
        {"repeated keys, each read in order",
         R"({"choices":[{"delta":{"content":"a"}}],"choices":[{"delta":{"content":"b","content":"c"}}]})",
         Kind::Data, "abc"},
        {"only the first choice", R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})",
         Kind::Data, "a"},
        {"content of another type", R"({"choices":[{"delta":{"content":7}}]})", Kind::Data, ""},
        {"choices of another type", R"({"choices":{"delta":{"content":"a"}}})", Kind::Data, ""},
        {"integers beyond 64 bits read as doubles",
         R"({"n":18446744073709551616,"m":-9223372036854775809,"choices":[{"delta":{"content":"a"}}]})",
         Kind::Data, "a"},
        {"a lone integer beyond 64 bits", "123456789012345678901234567890", Kind::Data, ""},
        {"a null error", R"({"error":null,"choices":[{"delta":{"content":"a"}}]})", Kind::Data, "a"},
        {"an error", R"({"error":{"message":"no"},"choices":[{"delta":{"content":"a"}}]})", Kind::Error, ""},
        {"a flat error", R"({"object":"error"})", Kind::Error, ""},
        {"an error object named with an escape", R"({"object":"err\u006fr"})", Kind::Error, ""},
        {"values as deep as allowed", nested(deepest, "1"), Kind::Data, ""},
        {"an empty list one deeper", nested(deepest + 1, ""), Kind::Data, ""},
        {"a value too deep", nested(deepest + 1, "1"), Kind::NotJson, ""},
        {"lists far too deep", nested(4 * deepest, ""), Kind::NotJson, ""},
        {"a number too great for a double", R"({"n":1e400})", Kind::NotJson, ""},
        {"text after the value", R"({"choices":[]} x)", Kind::NotJson, ""},
        {"a broken string", R"({"choices":[{"delta":{"content":"\ud800"}}]})", Kind::NotJson, ""},
        {"a trailing comma", R"({"choices":[{"delta":{"content":"a"}},]})", Kind::NotJson, ""},
        {"nothing", "", Kind::NotJson, ""},
        {"a long event after the short ones",
         R"({"choices":[{"delta":{"content":")" + std::string(100000, 'x') + R"("}}]})", Kind::Data,
         std::string(100000, 'x')},
        {"a short event after a long one", R"({"choices":[{"delta":{"content":"z"}}]})", Kind::Data, "z"},
    };
    ChatEventReader reader;
    for (const auto& c : cases) {
        const ChatEventContent read = reader.read(QByteArrayView(c.json.data(), qsizetype(c.json.size())));
        EXPECT_EQ(read.kind, c.kind) << c.name;
        EXPECT_EQ(read.content, c.content) << c.name;
    }
}
