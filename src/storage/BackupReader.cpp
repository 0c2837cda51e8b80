#include "storage/BackupReader.h"

#include <array>
#include <limits>
#include <span>
#include <variant>

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

enum class Kind { integer, integerOrNull, smallInteger, smallIntegerOrNull, text, textOrNull };

struct Field {
    const char* key;
    Kind kind;
};

// The keys of the rows, in file order. A session's id links its messages, so it must be a number;
// null stands for the row default where the row maps allow it.
constexpr std::array<Field, 4> kSessionFields = {{
    {"id", Kind::integer},
    {"title", Kind::textOrNull},
    {"description", Kind::textOrNull},
    {"create_at", Kind::integer},
}};
constexpr std::array<Field, 11> kMessageFields = {{
    {"id", Kind::integerOrNull},
    {"content", Kind::text},
    {"create_at", Kind::integer},
    {"cost", Kind::smallInteger},
    {"session_id", Kind::integer},
    {"type", Kind::smallInteger},
    {"multiple", Kind::smallIntegerOrNull},
    {"sub_type", Kind::smallIntegerOrNull},
    {"real_context", Kind::textOrNull},
    {"extra_json", Kind::textOrNull},
    {"generate_id", Kind::textOrNull},
}};

// One scalar of a row: null, a number within qint64, text (the parser's own buffer, read in place so
// it keeps its capacity for the next one), or anything else (flags, fractions, numbers out of range),
// which no row key takes.
struct Null {};
struct Other {};
using Value = std::variant<Null, qint64, const std::string*, Other>;

bool fits(const Value& value, Kind kind)
{
    const bool isNull = std::holds_alternative<Null>(value);
    switch (kind) {
    case Kind::integerOrNull:
        return isNull || std::holds_alternative<qint64>(value);
    case Kind::integer:
        return std::holds_alternative<qint64>(value);
    case Kind::smallIntegerOrNull:
    case Kind::smallInteger:
        if (const auto* number = std::get_if<qint64>(&value))
            return *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max();
        return isNull && kind == Kind::smallIntegerOrNull;
    case Kind::textOrNull:
        return isNull || std::holds_alternative<const std::string*>(value);
    case Kind::text:
        return std::holds_alternative<const std::string*>(value);
    }
    return false;
}

qint64 integerOr(const Value& value, qint64 fallback)
{
    const auto* number = std::get_if<qint64>(&value);
    return number ? *number : fallback;
}

QString textOf(const Value& value)
{
    const auto* text = std::get_if<const std::string*>(&value);
    return text ? QString::fromStdString(**text) : QString();
}

void store(SessionPo& row, std::size_t field, const Value& value)
{
    switch (field) {
    case 0:
        row.id = integerOr(value, -1);
        break;
    case 1:
        row.title = textOf(value);
        break;
    case 2:
        row.description = textOf(value);
        break;
    default:
        row.createAt = integerOr(value, 0);
        break;
    }
}

void store(MessagePo& row, std::size_t field, const Value& value)
{
    switch (field) {
    case 0:
        row.id = integerOr(value, -1);
        break;
    case 1:
        row.content = textOf(value);
        break;
    case 2:
        row.createAt = integerOr(value, 0);
        break;
    case 3:
        row.cost = int(integerOr(value, 0));
        break;
    case 4:
        row.sessionId = integerOr(value, 0);
        break;
    case 5:
        row.type = int(integerOr(value, 0));
        break;
    case 6:
        row.multiple = int(integerOr(value, 1));
        break;
    case 7:
        row.subType = int(integerOr(value, 0));
        break;
    case 8:
        row.realContent = textOf(value);
        break;
    case 9:
        row.extraJson = textOf(value);
        break;
    default:
        row.generateId = textOf(value);
        break;
    }
}

// Reads a backup in one pass, checking each value as it comes, without building a document: a large
// history then costs little more than the reading itself. Any handler returning false stops the parse.
class Reader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BackupContent content;
    std::string problem;

    bool null() { return scalar(Null{}); }
    bool boolean(bool) { return scalar(Other{}); }
    bool number_integer(number_integer_t value) { return scalar(qint64(value)); }
    bool number_unsigned(number_unsigned_t value)
    {
        if (value > number_unsigned_t(std::numeric_limits<qint64>::max()))
            return scalar(Other{});
        return scalar(qint64(value));
    }
    bool number_float(number_float_t, const string_t&) { return scalar(Other{}); }
    bool string(string_t& value) { return scalar(&value); }
    bool binary(binary_t&) { return scalar(Other{}); }

    bool start_object(std::size_t)
    {
        switch (m_depth) {
        case Depth::outside:
            m_depth = Depth::root;
            return true;
        case Depth::list:
            m_depth = Depth::row;
            m_seen = 0;
            m_field = rowFields().size() - 1;
            if (m_inSessions)
                m_session = SessionPo();
            else
                m_message = MessagePo();
            return true;
        default:
            return wrongValue();
        }
    }

    bool start_array(std::size_t)
    {
        if (m_depth == Depth::root) {
            m_depth = Depth::list;
            m_index = 0;
            return true;
        }
        return wrongValue();
    }

    bool key(string_t& name)
    {
        if (m_depth == Depth::root) {
            if (name != "sessions" && name != "messages")
                return fail("the backup has other keys than \"sessions\" and \"messages\"");
            m_inSessions = name == "sessions";
            bool& seen = m_inSessions ? m_sawSessions : m_sawMessages;
            if (seen)
                return fail("the backup holds \"" + name + "\" twice");
            seen = true;
            m_key = std::move(name);
            return true;
        }
        // Backups are written in column order, so the key after the last one is tried first.
        const std::span<const Field> fields = rowFields();
        for (std::size_t tried = 0; tried < fields.size(); ++tried) {
            const std::size_t i = (m_field + 1 + tried) % fields.size();
            if (name == fields[i].key) {
                if (m_seen & (1u << i))
                    return failRow("holds \"" + name + "\" twice");
                m_field = i;
                return true;
            }
        }
        return failRow("has other keys");
    }

    bool end_object()
    {
        if (m_depth == Depth::root) {
            if (!m_sawSessions)
                return fail("the backup lacks \"sessions\"");
            if (!m_sawMessages)
                return fail("the backup lacks \"messages\"");
            m_depth = Depth::done;
            return true;
        }
        const std::span<const Field> fields = rowFields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!(m_seen & (1u << i)))
                return failRow(std::string("lacks \"") + fields[i].key + "\"");
        }
        if (m_inSessions)
            content.sessions.append(std::move(m_session));
        else
            content.messages.append(std::move(m_message));
        ++m_index;
        m_depth = Depth::list;
        return true;
    }

    bool end_array()
    {
        m_depth = Depth::root;
        m_key.clear();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        if (problem.empty())
            problem = "the backup is not valid JSON";
        return false;
    }

private:
    // Where the parse stands: each level admits only what a backup holds there.
    enum class Depth { outside, root, list, row, done };

    std::span<const Field> rowFields() const
    {
        if (m_inSessions)
            return kSessionFields;
        return kMessageFields;
    }

    bool scalar(const Value& value)
    {
        if (m_depth != Depth::row)
            return wrongValue();
        const Field& field = rowFields()[m_field];
        if (!fits(value, field.kind))
            return failRow(std::string("has a wrong value for \"") + field.key + "\"");
        m_seen |= 1u << m_field;
        if (m_inSessions)
            store(m_session, m_field, value);
        else
            store(m_message, m_field, value);
        return true;
    }

    // A value where a backup holds none of its kind.
    bool wrongValue()
    {
        switch (m_depth) {
        case Depth::outside:
            return fail("the backup is not a JSON object");
        case Depth::root:
            return fail("\"" + m_key + "\" is not a list");
        case Depth::list:
            return failRow("is not an object");
        case Depth::row:
            return failRow(std::string("has a wrong value for \"") + rowFields()[m_field].key + "\"");
        case Depth::done:
            break;
        }
        return fail("the backup is not valid JSON");
    }

    bool failRow(const std::string& what)
    {
        return fail(m_key + "[" + std::to_string(m_index) + "] " + what);
    }

    bool fail(std::string what)
    {
        problem = std::move(what);
        return false;
    }

    Depth m_depth = Depth::outside;
    std::string m_key; // the list being read
    bool m_inSessions = false;
    bool m_sawSessions = false;
    bool m_sawMessages = false;
    std::size_t m_index = 0; // of the row in its list
    std::size_t m_field = 0; // of the value being read in the row's fields
    unsigned m_seen = 0;     // the fields read so far, one bit each
    SessionPo m_session;
    MessagePo m_message;
};

} // namespace

BackupContent parseBackupJson(const QByteArray& json)
{
    Reader reader;
    if (!Json::sax_parse(json.constData(), json.constData() + json.size(), &reader))
        throw BackupFileError(reader.problem.empty() ? "the backup is not valid JSON" : reader.problem);
    return std::move(reader.content);
}

} // namespace fenx
