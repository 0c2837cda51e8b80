#include "chat/ChatEventReader.h"

#include <cstring>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace fenx {

namespace od = simdjson::ondemand;

namespace {

// Where a value stands, as far as an answer cares.
enum class Where { Root, Choices, FirstChoice, Delta, Content, Error, Object, Elsewhere };

Where member(Where where, std::string_view key)
{
    switch (where) {
    case Where::Root:
        if (key == "choices")
            return Where::Choices;
        if (key == "error")
            return Where::Error;
        if (key == "object")
            return Where::Object;
        return Where::Elsewhere;
    case Where::FirstChoice:
        return key == "delta" ? Where::Delta : Where::Elsewhere;
    case Where::Delta:
        return key == "content" ? Where::Content : Where::Elsewhere;
    default:
        return Where::Elsewhere;
    }
}

// The text of a string token as written, without its quotes, when it holds no escape: then it needs no
// decoding (the parser has checked its bytes already). raw starts after the opening quote.
std::optional<std::string_view> plainText(const char* raw)
{
    const char* end = raw;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '\\')
        return std::nullopt;
    return std::string_view(raw, std::size_t(end - raw));
}

// What a JSON event says: an error drops its content.
ChatEventContent said(bool error, std::string&& content)
{
    if (error)
        return ChatEventContent{ChatEventContent::Kind::Error, {}};
    return ChatEventContent{ChatEventContent::Kind::Data, std::move(content)};
}

// Not JSON: the walk ends.
struct Broken {};

template <class T>
T take(simdjson::simdjson_result<T>&& result)
{
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS)
        throw Broken{};
    return value;
}

// Walks the whole document, so that every value is checked, and keeps the content and the error flag.
class Walk {
public:
    std::string content;
    bool error = false;

    // A value inside depth objects and lists.
    void value(od::value value, Where where, int depth)
    {
        if (depth > ChatEventReader::kMaxDepth)
            throw Broken{};
        const od::json_type type = take(value.type());
        if (where == Where::Error && type != od::json_type::null)
            error = true;
        switch (type) {
        case od::json_type::object:
            for (auto field : take(value.get_object())) {
                od::field member = take(std::move(field));
                const auto plain = plainText(member.key().raw());
                const Where inner = ::fenx::member(where, plain ? *plain : take(member.unescaped_key()));
                this->value(member.value(), inner, depth + 1);
            }
            return;
        case od::json_type::array: {
            bool first = true;
            for (auto element : take(value.get_array())) {
                const Where inner = where == Where::Choices && first ? Where::FirstChoice : Where::Elsewhere;
                first = false;
                // NOLINTNEXTLINE(performance-move-const-arg): take() wants the result itself
                this->value(take(std::move(element)), inner, depth + 1);
            }
            return;
        }
        default:
            scalar(value, type, where);
        }
    }

    // A text, number, flag or null, read whole; Value is a value or a document that is a lone scalar.
    template <class Value>
    void scalar(Value& value, od::json_type type, Where where)
    {
        switch (type) {
        case od::json_type::string: {
            std::optional<std::string_view> plain;
            if constexpr (std::is_same_v<Value, od::value>)
                plain = plainText(value.raw_json_token().data() + 1);
            const std::string_view text =
                plain ? (take(value.get_raw_json_string()), *plain) : take(value.get_string());
            if (where == Where::Content)
                content += text;
            else if (where == Where::Object && text == "error")
                error = true;
            return;
        }
        case od::json_type::number:
            // An integer beyond 64 bits still reads as a double; only a number too great for a double
            // is not JSON.
            if (od::number number; value.get_number().get(number) != simdjson::SUCCESS)
                take(value.get_double());
            return;
        case od::json_type::boolean:
            take(value.get_bool());
            return;
        case od::json_type::null:
            if (!take(value.is_null()))
                throw Broken{};
            return;
        default:
            throw Broken{};
        }
    }
};

// What an event the DOM parser accepted says. That parser has checked every value already (depth,
// numbers, strings, structure), so only the members an answer needs are visited; repeated keys are all
// visited, in order, as the walk does.
class Answer {
public:
    static ChatEventContent of(simdjson::dom::element root)
    {
        Answer answer;
        simdjson::dom::object fields;
        if (root.get_object().get(fields) == simdjson::SUCCESS)
            answer.root(fields);
        return said(answer.m_error, std::move(answer.m_content));
    }

private:
    void root(simdjson::dom::object fields)
    {
        for (const simdjson::dom::key_value_pair field : fields) {
            std::string_view text;
            if (field.key == "choices")
                choices(field.value);
            else if (field.key == "error")
                m_error = m_error || !field.value.is_null();
            else if (field.key == "object" && field.value.get_string().get(text) == simdjson::SUCCESS)
                m_error = m_error || text == "error";
        }
    }

    void choices(simdjson::dom::element value)
    {
        simdjson::dom::array list;
        if (value.get_array().get(list) != simdjson::SUCCESS || list.size() == 0)
            return;
        // The content of the first choice's delta.
        members(*list.begin(), "delta", [this](simdjson::dom::element delta) {
            members(delta, "content", [this](simdjson::dom::element content) {
                if (std::string_view text; content.get_string().get(text) == simdjson::SUCCESS)
                    m_content += text;
            });
        });
    }

    // Calls take on the value of every member named key, when value is an object.
    template <class Take>
    static void members(simdjson::dom::element value, std::string_view key, const Take& take)
    {
        simdjson::dom::object fields;
        if (value.get_object().get(fields) != simdjson::SUCCESS)
            return;
        for (const simdjson::dom::key_value_pair field : fields)
            if (field.key == key)
                take(field.value);
    }

    std::string m_content;
    bool m_error = false;
};

} // namespace

struct ChatEventReader::Parser {
    // Reads the usual event in one pass. Like the walk it refuses a value nested deeper than kMaxDepth,
    // but it also refuses integers beyond 64 bits, which the walk reads as doubles: so whatever it
    // refuses is left to the walk, which alone decides what is not JSON.
    simdjson::dom::parser dom;
    od::parser onDemand;
    // The event, followed by the parser's padding: an event's bytes are not followed by readable ones.
    std::unique_ptr<char[]> padded;
    std::size_t capacity = 0;

    static constexpr std::size_t kDomDepth = ChatEventReader::kMaxDepth + 1;

    std::string_view copy(QByteArrayView data)
    {
        const std::size_t size = std::size_t(data.size());
        if (capacity < size + simdjson::SIMDJSON_PADDING) {
            capacity = std::max(size + simdjson::SIMDJSON_PADDING, capacity * 2);
            padded = std::make_unique<char[]>(capacity);
        }
        if (size > 0)
            std::memcpy(padded.get(), data.data(), size);
        std::memset(padded.get() + size, 0, simdjson::SIMDJSON_PADDING);
        return {padded.get(), size};
    }

    // The general path: every value walked with the on-demand parser.
    ChatEventContent walk(std::string_view json)
    {
        Walk walk;
        try {
            od::document document = take(onDemand.iterate(json.data(), json.size(), capacity));
            const od::json_type type = take(document.type());
            if (type == od::json_type::object || type == od::json_type::array)
                walk.value(take(document.get_value()), Where::Root, 0);
            else
                walk.scalar(document, type, Where::Root); // refuses anything after it
            // Nothing but white space may follow.
            if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
                throw Broken{};
        } catch (const Broken&) {
            return {};
        }
        return said(walk.error, std::move(walk.content));
    }
};

ChatEventReader::ChatEventReader()
    : m_parser(std::make_unique<Parser>())
{
    // The depth stays as the parser grows. Should this fail, the parser keeps its default depth, and
    // read() leaves every event to the walk.
    std::ignore = m_parser->dom.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, Parser::kDomDepth);
}

ChatEventReader::~ChatEventReader() = default;

ChatEventContent ChatEventReader::read(QByteArrayView data)
{
    const std::string_view json = m_parser->copy(data);
    simdjson::dom::element root;
    if (m_parser->dom.max_depth() == Parser::kDomDepth &&
        m_parser->dom.parse(json.data(), json.size(), false).get(root) == simdjson::SUCCESS)
        return Answer::of(root);
    return m_parser->walk(json);
}

} // namespace fenx
