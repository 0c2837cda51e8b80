#include "storage/BackupReader.h"

#include <QSet>
#include <QStringDecoder>
#include <array>
#include <limits>
#include <simdjson.h>
#include <span>
#include <string>
#include <type_traits>

namespace fenx {

namespace od = simdjson::ondemand;

static_assert(BackupReader::kPadding >= simdjson::SIMDJSON_PADDING);

namespace {

// A bound in bytes as the error texts give it.
std::string bytesText(qint64 bytes)
{
    constexpr qint64 kMiB = 1 << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

[[noreturn]] void notJson()
{
    throw BackupFileError("the backup is not valid JSON");
}

[[noreturn]] void fail(const std::string& what)
{
    throw BackupFileError(what);
}

// The value of a result; any fault of the parser means the text is not JSON.
template <class T>
T take(simdjson::simdjson_result<T>&& result)
{
    T value;
    if (std::move(result).get(value) != simdjson::SUCCESS)
        notJson();
    return value;
}

// A value as far as a row needs it: its token is checked whole, but an object or a list is not entered,
// since no column holds one.
struct Value {
    enum class Token { integer, null, text, other } token = Token::other;
    qint64 integer = 0;
    BackupReader::Text text;
    qsizetype writtenSize = 0; // of a text, as written in the file: escapes and all, without the quotes
};

Value readValue(od::value value)
{
    switch (take(value.type())) {
    case od::json_type::string: {
        // The token runs from its opening quote to its closing one, then any white space.
        const std::string_view written = value.raw_json_token();
        return Value{Value::Token::text, 0, take(value.get_string()), qsizetype(written.rfind('"')) - 1};
    }
    case od::json_type::number: {
        od::number number;
        if (value.get_number().get(number) == simdjson::SUCCESS)
            return number.is_int64() ? Value{Value::Token::integer, number.get_int64()} : Value{};
        // An integer beyond 64 bits still reads as a double; a number too great for a double is refused
        // like broken JSON.
        take(value.get_double());
        return {};
    }
    case od::json_type::boolean:
        take(value.get_bool());
        return {};
    case od::json_type::null:
        if (!take(value.is_null()))
            notJson();
        return Value{Value::Token::null};
    default:
        return {};
    }
}

bool fits(const Value& value, FieldKind kind)
{
    using Token = Value::Token;
    switch (kind) {
    case FieldKind::id:
        return value.token == Token::null || value.token == Token::integer;
    case FieldKind::integer:
        return value.token == Token::integer;
    case FieldKind::smallIntegerOr:
    case FieldKind::smallInteger:
        if (value.token == Token::integer)
            return value.integer >= std::numeric_limits<int>::min() &&
                   value.integer <= std::numeric_limits<int>::max();
        return value.token == Token::null && kind == FieldKind::smallIntegerOr;
    case FieldKind::textOr:
        return value.token == Token::null || value.token == Token::text;
    case FieldKind::text:
        return value.token == Token::text;
    }
    return false;
}

// A checked value into its member; null keeps the row default.
void assign(qint64& member, const Value& value)
{
    if (value.token == Value::Token::integer)
        member = value.integer;
}

void assign(int& member, const Value& value)
{
    if (value.token == Value::Token::integer)
        member = int(value.integer);
}

void assign(BackupReader::Text& member, const Value& value)
{
    if (value.token == Value::Token::text)
        member = value.text;
}

QString toQString(BackupReader::Text text)
{
    // Not QString::fromUtf8 alone: a text may start with a byte order mark, which stays part of it.
    QString out(qsizetype(text.size()), Qt::Uninitialized);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    out.truncate(decoder.appendToBuffer(out.data(), QByteArrayView(text.data(), qsizetype(text.size()))) -
                 out.data());
    return out;
}

void convert(QString& out, BackupReader::Text text)
{
    out = toQString(text);
}

template <class T>
void convert(T& out, T value)
{
    out = value;
}

} // namespace

// Reads a backup, checking each value as it comes and handing on each row once it is checked.
struct BackupReader::Parser {
    od::parser parser;
    simdjson::padded_string copy; // the text, when it could not be read in place

    void run(std::string_view json, qsizetype padding, const BackupLimits& limits, Rows& rows)
    {
        m_limits = &limits;
        m_rows = &rows;
        // A byte order mark may open the text.
        if (json.starts_with("\xEF\xBB\xBF"))
            json.remove_prefix(3);
        if (padding < kPadding) {
            copy = simdjson::padded_string(json);
            json = copy;
            padding = kPadding;
        }
        od::document document = take(parser.iterate(json.data(), json.size(), json.size() + padding));
        m_document = &document;
        m_begin = json.data();
        m_end = json.data() + json.size();
        // The document ends with this call, whether it returns or throws.
        const std::unique_ptr<od::document*, void (*)(od::document**)> forget(
            &m_document, [](od::document** document) { *document = nullptr; });
        if (take(document.type()) != od::json_type::object)
            fail("the backup is not a JSON object");
        readRoot(take(document.get_object()));
        // Nothing but white space may follow.
        if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
            notJson();
    }

    // Of the text being read, how far the parser has come.
    double share() const
    {
        if (!m_document || m_end == m_begin)
            return 0;
        const auto at = m_document->current_location();
        if (at.error())
            return 1;
        return double(at.value_unsafe() - m_begin) / double(m_end - m_begin);
    }

private:
    void readRoot(od::object root)
    {
        bool sawSessions = false;
        bool sawMessages = false;
        for (auto member : root) {
            od::field field = take(std::move(member));
            const std::string_view name = take(field.unescaped_key());
            if (name != "sessions" && name != "messages")
                fail("the backup has other keys than \"sessions\" and \"messages\"");
            const bool inSessions = name == "sessions";
            m_list = inSessions ? "sessions" : "messages";
            bool& seen = inSessions ? sawSessions : sawMessages;
            if (seen)
                fail("the backup holds \"" + m_list + "\" twice");
            seen = true;
            od::value value = field.value();
            if (take(value.type()) != od::json_type::array) {
                readValue(value);
                fail("\"" + m_list + "\" is not a list");
            }
            if (inSessions) {
                readList(take(value.get_array()), m_limits->sessions,
                         [this](od::object row) { m_rows->session(readSession(row)); });
                m_rows->sessionsEnd();
            } else {
                readList(take(value.get_array()), m_limits->messages,
                         [this](od::object row) { m_rows->message(readRow<MessageColumns, Message>(row)); });
            }
        }
        if (!sawSessions)
            fail("the backup lacks \"sessions\"");
        if (!sawMessages)
            fail("the backup lacks \"messages\"");
    }

    // A list of at most limit rows.
    template <class ReadRow>
    void readList(od::array list, qsizetype limit, ReadRow readRow)
    {
        m_index = 0;
        for (auto element : list) {
            if (qsizetype(m_index) == limit)
                fail("the backup holds more than " + std::to_string(limit) + " " + m_list);
            // NOLINTNEXTLINE(performance-move-const-arg): take() wants the result itself
            od::value value = take(std::move(element));
            if (take(value.type()) != od::json_type::object) {
                readValue(value);
                failRow("is not an object");
            }
            readRow(take(value.get_object()));
            ++m_index;
        }
    }

    // A session whose id no earlier session bore: its messages name it by that id, so a second
    // session of the same id would receive every one of them again.
    Session readSession(od::object object)
    {
        const auto session = readRow<SessionColumns, Session>(object);
        if (m_sessionIds.contains(session.id))
            failRow("has the \"id\" of an earlier session");
        m_sessionIds.insert(session.id);
        return session;
    }

    // The members of a row: each key of Columns exactly once.
    template <class Columns, class Row>
    Row readRow(od::object object)
    {
        constexpr std::size_t kCount = Columns::fields.size();
        static_assert(kCount <= 32);
        std::array<Value, kCount> values;
        unsigned seen = 0;
        std::size_t index = kCount - 1;
        for (auto member : object) {
            od::field field = take(std::move(member));
            // Backups are written in column order, so the key after the last one is tried first, on
            // the bytes as written.
            const std::size_t expected = index + 1 == kCount ? 0 : index + 1;
            index = field.key().unsafe_is_equal(Columns::fields[expected].name)
                        ? expected
                        : findField(Columns::fields, index, take(field.unescaped_key()));
            const RowField& column = Columns::fields[index];
            if (seen & (1u << index))
                failRow("holds \"" + std::string(column.name) + "\" twice");
            const Value value = readValue(field.value());
            if (!fits(value, kindInBackup<Row>(column)))
                failRow("has a wrong value for \"" + std::string(column.name) + "\"");
            if (value.token == Value::Token::text && value.writtenSize > m_limits->textBytes)
                failRow("has a text over " + bytesText(m_limits->textBytes) + " in \"" +
                        std::string(column.name) + "\"");
            seen |= 1u << index;
            values[index] = value;
        }
        for (std::size_t i = 0; i < kCount; ++i) {
            if (!(seen & (1u << i)))
                failRow("lacks \"" + std::string(Columns::fields[i].name) + "\"");
        }
        Row row;
        std::size_t i = 0;
        Columns::visit([&values, &i](const RowField&, auto& member) { assign(member, values[i++]); }, row);
        return row;
    }

    // A session's id links its messages, so in a backup it must be a number.
    template <class Row>
    static FieldKind kindInBackup(const RowField& column)
    {
        if (std::is_same_v<Row, Session> && column.kind == FieldKind::id)
            return FieldKind::integer;
        return column.kind;
    }

    std::size_t findField(std::span<const RowField> fields, std::size_t last, std::string_view name)
    {
        for (std::size_t tried = 0; tried < fields.size(); ++tried) {
            const std::size_t i = (last + 1 + tried) % fields.size();
            if (name == fields[i].name)
                return i;
        }
        failRow("has other keys");
    }

    [[noreturn]] void failRow(const std::string& what)
    {
        fail(m_list + "[" + std::to_string(m_index) + "] " + what);
    }

    const BackupLimits* m_limits = nullptr;
    Rows* m_rows = nullptr;
    od::document* m_document = nullptr; // while the text is read
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    std::string m_list;      // the list being read
    std::size_t m_index = 0; // of the row in its list
    QSet<qint64> m_sessionIds;
};

namespace {

// Keeps every row as a record.
class Collect final : public BackupReader::Rows {
public:
    explicit Collect(const BackupReader& reader)
        : m_reader(reader)
    {}

    void session(const BackupReader::Session& row) override
    {
        content.sessions.append(m_reader.sessionRow(row));
    }
    void message(const BackupReader::Message& row) override
    {
        content.messages.append(m_reader.messageRow(row));
    }

    BackupContent content;

private:
    const BackupReader& m_reader;
};

} // namespace

void BackupLimits::checkFileSize(qint64 bytes) const
{
    if (bytes > fileBytes)
        throw BackupFileError("the backup is larger than " + bytesText(fileBytes));
}

BackupReader::BackupReader(const QByteArray& json, const BackupLimits& limits, qsizetype padding)
    : m_json(json)
    , m_limits(limits)
    , m_padding(padding)
    , m_parser(std::make_unique<Parser>())
{}

BackupReader::~BackupReader() = default;

void BackupReader::read(Rows& rows)
{
    m_limits.checkFileSize(m_json.size());
    m_parser->run(std::string_view(m_json.constData(), std::size_t(m_json.size())), m_padding, m_limits,
                  rows);
}

double BackupReader::share() const
{
    return m_parser->share();
}

QString BackupReader::text(Text text) const
{
    return toQString(text);
}

SessionPo BackupReader::sessionRow(const Session& session) const
{
    SessionPo row;
    SessionColumns::visit([](const RowField&, auto& out, const auto& in) { convert(out, in); }, row, session);
    return row;
}

MessagePo BackupReader::messageRow(const Message& message) const
{
    MessagePo row;
    MessageColumns::visit([](const RowField&, auto& out, const auto& in) { convert(out, in); }, row, message);
    return row;
}

BackupContent parseBackupJson(const QByteArray& json, const BackupLimits& limits)
{
    BackupReader reader(json, limits);
    Collect collect(reader);
    reader.read(collect);
    return std::move(collect.content);
}

} // namespace fenx
