#include "storage/BackupReader.h"

#include <QSet>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fenx {

namespace {

using Text = BackupReader::Text;

// A bound in bytes as the error texts give it.
std::string bytesText(qint64 bytes)
{
    constexpr qint64 kMiB = 1 << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

enum class Kind { integer, integerOrNull, smallInteger, smallIntegerOrNull, text, textOrNull };

struct Field {
    std::string_view key;
    Kind kind;
    std::string_view member; // the key as written, quoted and followed by its colon
};

// The keys of the rows, in file order. A session's id links its messages, so it must be a number;
// null stands for the row default where the row maps allow it.
constexpr std::array<Field, 4> kSessionFields = {{
    {"id", Kind::integer, R"("id":)"},
    {"title", Kind::textOrNull, R"("title":)"},
    {"description", Kind::textOrNull, R"("description":)"},
    {"create_at", Kind::integer, R"("create_at":)"},
}};
constexpr std::array<Field, 11> kMessageFields = {{
    {"id", Kind::integerOrNull, R"("id":)"},
    {"content", Kind::text, R"("content":)"},
    {"create_at", Kind::integer, R"("create_at":)"},
    {"cost", Kind::smallInteger, R"("cost":)"},
    {"session_id", Kind::integer, R"("session_id":)"},
    {"type", Kind::smallInteger, R"("type":)"},
    {"multiple", Kind::smallIntegerOrNull, R"("multiple":)"},
    {"sub_type", Kind::smallIntegerOrNull, R"("sub_type":)"},
    {"real_context", Kind::textOrNull, R"("real_context":)"},
    {"extra_json", Kind::textOrNull, R"("extra_json":)"},
    {"generate_id", Kind::textOrNull, R"("generate_id":)"},
}};

enum class Token {
    beginObject,
    endObject,
    beginArray,
    endArray,
    text,
    integer, // within qint64
    null,
    other, // a flag, or a number that is no qint64 (fractions, exponents, greater numbers)
    end,
    invalid, // not JSON
};

bool isValue(Token token)
{
    switch (token) {
    case Token::beginObject:
    case Token::beginArray:
    case Token::text:
    case Token::integer:
    case Token::null:
    case Token::other:
        return true;
    default:
        return false;
    }
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four hex digits after "\u" at s, or -1.
int codeUnitAt(const unsigned char* s)
{
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(s[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    for (const char c : {'"', '\\', '/'})
        table[std::size_t(c)] = c;
    table['b'] = '\b';
    table['f'] = '\f';
    table['n'] = '\n';
    table['r'] = '\r';
    table['t'] = '\t';
    return table;
}();

// The character a one-letter escape stands for, or 0 for "u" and letters that are no escape.
char escapedChar(unsigned char letter)
{
    return kEscapes[letter];
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of each byte of word that equals c. Exact for the first such byte in memory order; a
// borrow may also flag bytes after it.
std::uint64_t bytesEqual(std::uint64_t word, unsigned char c)
{
    const std::uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}

// Skips printable ASCII other than '"' and '\\', many bytes at a time; stops at or a little before the
// first other byte, never after it.
const unsigned char* skipPlain(const unsigned char* s, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - s >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Signed: 0x80 and above compare below a space.
        const __m128i stop =
            _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(stop)); mask != 0)
            return s + std::countr_zero(mask);
        s += 16;
    }
#endif
    while (end - s >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s, 8);
        const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word;
        const std::uint64_t stop =
            ((word | belowSpace) & kHighs) | bytesEqual(word, '"') | bytesEqual(word, '\\');
        if (stop != 0) {
            if constexpr (std::endian::native == std::endian::little)
                s += std::countr_zero(stop) / 8;
            return s;
        }
        s += 8;
    }
    return s;
}

// The length of the well-formed UTF-8 sequence at s (lead byte 0x80 or more), or 0. Overlong forms,
// encoded surrogates and code points above U+10FFFF are not well-formed.
std::ptrdiff_t utf8Length(const unsigned char* s, const unsigned char* end)
{
    const unsigned char lead = s[0];
    const auto continues = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    const std::ptrdiff_t left = end - s;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && continues(s[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && s[1] >= low && s[1] <= high && continues(s[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && s[1] >= low && s[1] <= high && continues(s[2]) && continues(s[3]) ? 4 : 0;
    }
    return 0;
}

// Skips a run of well-formed UTF-8 sequences of two to four bytes; nullptr at a malformed one.
const unsigned char* skipMultibyte(const unsigned char* s, const unsigned char* end)
{
    while (s < end && *s >= 0x80) {
        // Most CJK text: three bytes whose lead needs no check of the second byte's range.
        if (end - s >= 3 && s[0] > 0xE0 && s[0] < 0xF0 && s[0] != 0xED && (s[1] & 0xC0) == 0x80 &&
            (s[2] & 0xC0) == 0x80) {
            s += 3;
            continue;
        }
        const std::ptrdiff_t length = utf8Length(s, end);
        if (length == 0)
            return nullptr;
        s += length;
    }
    return s;
}

// The length of the escape at s (a backslash), or 0 when it is none. A \u escape of a high surrogate
// must be followed by one of a low surrogate, and a low surrogate never stands alone.
std::ptrdiff_t escapeLength(const unsigned char* s, const unsigned char* end)
{
    const std::ptrdiff_t left = end - s;
    if (left < 2)
        return 0;
    if (s[1] != 'u')
        return escapedChar(s[1]) != 0 ? 2 : 0;
    const int unit = left >= 6 ? codeUnitAt(s + 2) : -1;
    if (unit < 0 || isLowSurrogate(unit))
        return 0;
    if (!isHighSurrogate(unit))
        return 6;
    if (left < 12 || s[6] != '\\' || s[7] != 'u')
        return 0;
    return isLowSurrogate(codeUnitAt(s + 8)) ? 12 : 0;
}

// The code point of the checked \u escape at s (one or two units); sets length to its bytes.
char32_t escapedCodePoint(const unsigned char* s, std::ptrdiff_t& length)
{
    const int unit = codeUnitAt(s + 2);
    if (!isHighSurrogate(unit)) {
        length = 6;
        return char32_t(unit);
    }
    length = 12;
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(codeUnitAt(s + 8)) - 0xDC00);
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

// Where the first significant digit of a number stands: the number lies in [10^(e-1), 10^e).
// Saturates far beyond where a double ends.
long long decimalMagnitude(const char* s, const char* end)
{
    constexpr long long kFar = 1'000'000'000'000LL;
    if (*s == '-')
        ++s;
    long long magnitude = 0;
    if (*s != '0') {
        while (s < end && isDigit(*s) && magnitude < kFar)
            ++magnitude, ++s;
    } else {
        ++s;
        if (s < end && *s == '.')
            for (++s; s < end && *s == '0' && magnitude > -kFar; ++s)
                --magnitude;
    }
    while (s < end && *s != 'e' && *s != 'E')
        ++s;
    if (s == end)
        return magnitude;
    ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    long long exponent = 0;
    for (; s < end && exponent < kFar; ++s)
        exponent = exponent * 10 + (*s - '0');
    return negative ? magnitude - exponent : magnitude + exponent;
}

// Whether a number that is no 64-bit integer reads as a finite double, as JSON readers take it; one
// too great for a double is refused like broken JSON.
bool isFinite(const char* begin, const char* end)
{
    double value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc::result_out_of_range)
        return true;
    // Out of range both ways: too small reads as zero, too great as infinity.
    return decimalMagnitude(begin, end) <= 0;
}

// Decodes the bytes of a checked text (well-formed UTF-8, sound escapes) into UTF-16 at out, which
// has room for as many units as there are bytes.
QChar* decodeText(const unsigned char* s, const unsigned char* end, QChar* out)
{
    while (s < end) {
        // Plain ASCII, many bytes at a time. Every byte gives at most one unit, so a block may be
        // written whole before knowing how much of it is plain.
#if defined(__SSE2__)
        if (end - s >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            const __m128i stops = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
            const unsigned mask = unsigned(_mm_movemask_epi8(stops));
            const int plain = mask == 0 ? 16 : std::countr_zero(mask);
            s += plain;
            out += plain;
            if (mask == 0)
                continue;
        }
#endif
        const unsigned char c = *s;
        if (c < 0x80 && c != '\\') {
            *out++ = QChar(char16_t(c));
            ++s;
        } else if (c == '\\' && s[1] != 'u') {
            *out++ = QChar(char16_t(escapedChar(s[1])));
            s += 2;
        } else if (c == '\\') {
            std::ptrdiff_t length = 0;
            const char32_t point = escapedCodePoint(s, length);
            if (QChar::requiresSurrogates(point)) {
                *out++ = QChar(QChar::highSurrogate(point));
                *out++ = QChar(QChar::lowSurrogate(point));
            } else {
                *out++ = QChar(char16_t(point));
            }
            s += length;
        } else {
            // A run of multi-byte sequences.
            do {
                const unsigned char lead = *s;
                if (lead < 0xE0) {
                    *out++ = QChar(char16_t(((lead & 0x1F) << 6) | (s[1] & 0x3F)));
                    s += 2;
                } else if (lead < 0xF0) {
                    *out++ = QChar(char16_t(((lead & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)));
                    s += 3;
                } else {
                    const char32_t point =
                        ((lead & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
                    *out++ = QChar(QChar::highSurrogate(point));
                    *out++ = QChar(QChar::lowSurrogate(point));
                    s += 4;
                }
            } while (s < end && *s >= 0x80);
        }
    }
    return out;
}

template <class Word>
Word load(const void* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Compares 4 to 16 bytes as two overlapping words: the member texts of the rows are that long.
bool sameBytes(const unsigned char* s, std::string_view bytes)
{
    const std::size_t n = bytes.size();
    const char* b = bytes.data();
    if (n >= 8)
        return load<std::uint64_t>(s) == load<std::uint64_t>(b) &&
               load<std::uint64_t>(s + n - 8) == load<std::uint64_t>(b + n - 8);
    return load<std::uint32_t>(s) == load<std::uint32_t>(b) &&
           load<std::uint32_t>(s + n - 4) == load<std::uint32_t>(b + n - 4);
}

constexpr bool comparableMembers(std::span<const Field> fields)
{
    for (const Field& field : fields) {
        if (field.member.size() < 4 || field.member.size() > 16)
            return false;
    }
    return true;
}
static_assert(comparableMembers(kSessionFields) && comparableMembers(kMessageFields));

// Splits the text into JSON tokens, each checked whole as it is read.
class Lexer {
public:
    explicit Lexer(const QByteArray& json)
        : m_begin(reinterpret_cast<const unsigned char*>(json.constData()))
        , m_p(m_begin)
        , m_end(m_begin + json.size())
    {
        // A byte order mark may open the text.
        if (m_end - m_p >= 3 && m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF)
            m_p += 3;
    }

    Token next()
    {
        skipSpace();
        if (m_p == m_end)
            return Token::end;
        switch (*m_p) {
        case '"':
            return string();
        case '{':
            ++m_p;
            return Token::beginObject;
        case '}':
            ++m_p;
            return Token::endObject;
        case '[':
            ++m_p;
            return Token::beginArray;
        case ']':
            ++m_p;
            return Token::endArray;
        case 'n':
            return literal("null", Token::null);
        case 't':
            return literal("true", Token::other);
        case 'f':
            return literal("false", Token::other);
        default:
            return number();
        }
    }

    // Skips white space, then c when it comes next. Where the grammar allows one character only, this
    // is all the parser needs to know.
    bool skip(unsigned char c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // Skips white space, then the key and colon of field when they come next, exactly as written.
    bool skipMember(const Field& field)
    {
        skipSpace();
        if (std::size_t(m_end - m_p) < field.member.size() || !sameBytes(m_p, field.member))
            return false;
        m_p += field.member.size();
        return true;
    }

    // The last text or integer token.
    const Text& text() const { return m_text; }
    qint64 integer() const { return m_integer; }

    // The last text token as a key, its escapes decoded.
    std::string_view key()
    {
        const char* raw = reinterpret_cast<const char*>(m_begin + m_text.begin);
        if (!m_escaped)
            return {raw, std::size_t(m_text.size)};
        m_key.clear();
        const auto* s = reinterpret_cast<const unsigned char*>(raw);
        const auto* end = s + m_text.size;
        while (s < end) {
            if (*s != '\\') {
                m_key += char(*s++);
            } else if (s[1] != 'u') {
                m_key += escapedChar(s[1]);
                s += 2;
            } else {
                std::ptrdiff_t length = 0;
                appendUtf8(m_key, escapedCodePoint(s, length));
                s += length;
            }
        }
        return m_key;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    Token literal(std::string_view word, Token token)
    {
        if (std::size_t(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
            return Token::invalid;
        m_p += word.size();
        return token;
    }

    Token string()
    {
        const unsigned char* s = m_p + 1;
        m_escaped = false;
        for (;;) {
            s = skipPlain(s, m_end);
            if (s == m_end)
                return Token::invalid;
            const unsigned char c = *s;
            if (c >= 0x80) {
                s = skipMultibyte(s, m_end);
                if (!s)
                    return Token::invalid;
                continue;
            }
            if (c == '"')
                break;
            std::ptrdiff_t length = 1;
            if (c == '\\') {
                length = escapeLength(s, m_end);
                m_escaped = true;
            } else if (c < 0x20) {
                length = 0;
            }
            if (length == 0)
                return Token::invalid;
            s += length;
        }
        return endString(s);
    }

    Token endString(const unsigned char* closingQuote)
    {
        m_text = Text{m_p + 1 - m_begin, closingQuote - (m_p + 1)};
        m_p = closingQuote + 1;
        return Token::text;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    Token number()
    {
        const unsigned char* start = m_p;
        const unsigned char* s = m_p;
        const bool negative = *s == '-';
        if (negative)
            ++s;
        if (s == m_end || !isDigit(*s))
            return Token::invalid;
        const unsigned char* digits = s;
        if (*s == '0') {
            ++s;
        } else {
            while (s < m_end && isDigit(*s))
                ++s;
        }
        // Nineteen digits always fit in 64 bits, twenty may, more never do.
        const std::ptrdiff_t count = s - digits;
        std::uint64_t magnitude = 0;
        bool tooGreat = count > 20;
        for (const unsigned char* d = digits; d < s && !tooGreat; ++d) {
            const unsigned digit = *d - '0';
            tooGreat = count == 20 && magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10;
            magnitude = magnitude * 10 + digit;
        }
        bool integral = true;
        if (s < m_end && *s == '.') {
            integral = false;
            if (++s == m_end || !isDigit(*s))
                return Token::invalid;
            while (s < m_end && isDigit(*s))
                ++s;
        }
        if (s < m_end && (*s == 'e' || *s == 'E')) {
            integral = false;
            ++s;
            if (s < m_end && (*s == '+' || *s == '-'))
                ++s;
            if (s == m_end || !isDigit(*s))
                return Token::invalid;
            while (s < m_end && isDigit(*s))
                ++s;
        }
        m_p = s;
        constexpr auto kMax = std::uint64_t(std::numeric_limits<qint64>::max());
        if (integral && !tooGreat && magnitude <= kMax + (negative ? 1 : 0)) {
            m_integer = negative ? qint64(0 - magnitude) : qint64(magnitude);
            return Token::integer;
        }
        if (integral && !tooGreat)
            return Token::other;
        return isFinite(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(s))
                   ? Token::other
                   : Token::invalid;
    }

    const unsigned char* m_begin;
    const unsigned char* m_p;
    const unsigned char* m_end;
    Text m_text;
    bool m_escaped = false; // the last text holds escapes
    qint64 m_integer = 0;
    std::string m_key; // a key with escapes, decoded
};

bool fits(Token token, qint64 integer, Kind kind)
{
    switch (kind) {
    case Kind::integerOrNull:
        return token == Token::null || token == Token::integer;
    case Kind::integer:
        return token == Token::integer;
    case Kind::smallIntegerOrNull:
    case Kind::smallInteger:
        if (token == Token::integer)
            return integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max();
        return token == Token::null && kind == Kind::smallIntegerOrNull;
    case Kind::textOrNull:
        return token == Token::null || token == Token::text;
    case Kind::text:
        return token == Token::text;
    }
    return false;
}

// A checked value of a row; null is the row default.
struct Value {
    bool isNull;
    qint64 integer;
    Text text;

    qint64 integerOr(qint64 fallback) const { return isNull ? fallback : integer; }
};

void store(BackupReader::Session& row, std::size_t field, const Value& value)
{
    switch (field) {
    case 0:
        row.id = value.integer;
        break;
    case 1:
        row.title = value.text;
        break;
    case 2:
        row.description = value.text;
        break;
    default:
        row.createAt = value.integer;
        break;
    }
}

void store(BackupReader::Message& row, std::size_t field, const Value& value)
{
    switch (field) {
    case 0:
        row.id = value.integerOr(-1);
        break;
    case 1:
        row.content = value.text;
        break;
    case 2:
        row.createAt = value.integer;
        break;
    case 3:
        row.cost = int(value.integer);
        break;
    case 4:
        row.sessionId = value.integer;
        break;
    case 5:
        row.type = int(value.integer);
        break;
    case 6:
        row.multiple = int(value.integerOr(1));
        break;
    case 7:
        row.subType = int(value.integerOr(0));
        break;
    case 8:
        row.realContext = value.text;
        break;
    case 9:
        row.extraJson = value.text;
        break;
    default:
        row.generateId = value.text;
        break;
    }
}

std::span<const Field> fieldsOf(const BackupReader::Session*)
{
    return kSessionFields;
}

std::span<const Field> fieldsOf(const BackupReader::Message*)
{
    return kMessageFields;
}

// Reads a backup, checking each value as it comes and handing on each row once it is checked. The
// first fault in the text is the one reported, so a cut-off file and a wrong value are told apart.
class Parser {
public:
    Parser(const QByteArray& json, const BackupLimits& limits, BackupReader::Rows& rows)
        : m_lexer(json)
        , m_limits(limits)
        , m_rows(rows)
    {}

    void run()
    {
        const Token token = m_lexer.next();
        if (token == Token::beginObject)
            readRoot();
        else if (isValue(token))
            fail("the backup is not a JSON object");
        else
            notJson();
        if (m_lexer.next() != Token::end)
            notJson();
    }

private:
    void readRoot()
    {
        bool sawSessions = false;
        bool sawMessages = false;
        for (bool more = !m_lexer.skip('}'); more; more = afterMember()) {
            if (m_lexer.next() != Token::text)
                notJson();
            const std::string_view name = m_lexer.key();
            if (name != "sessions" && name != "messages")
                fail("the backup has other keys than \"sessions\" and \"messages\"");
            const bool inSessions = name == "sessions";
            m_list = inSessions ? "sessions" : "messages";
            bool& seen = inSessions ? sawSessions : sawMessages;
            if (seen)
                fail("the backup holds \"" + m_list + "\" twice");
            seen = true;
            if (!m_lexer.skip(':'))
                notJson();
            const Token value = m_lexer.next();
            if (value == Token::beginArray && inSessions) {
                readList(m_limits.sessions, [this] { m_rows.session(readSession()); });
                m_rows.sessionsEnd();
            } else if (value == Token::beginArray) {
                readList(m_limits.messages, [this] { m_rows.message(readRow<BackupReader::Message>()); });
            } else if (isValue(value)) {
                fail("\"" + m_list + "\" is not a list");
            } else {
                notJson();
            }
        }
        if (!sawSessions)
            fail("the backup lacks \"sessions\"");
        if (!sawMessages)
            fail("the backup lacks \"messages\"");
    }

    // A list of at most limit rows.
    template <class ReadRow>
    void readList(qsizetype limit, ReadRow readRow)
    {
        m_index = 0;
        Token token = m_lexer.next();
        if (token == Token::endArray)
            return;
        for (;;) {
            if (qsizetype(m_index) == limit)
                fail("the backup holds more than " + std::to_string(limit) + " " + m_list);
            if (token == Token::beginObject)
                readRow();
            else if (isValue(token))
                failRow("is not an object");
            else
                notJson();
            ++m_index;
            if (m_lexer.skip(']'))
                return;
            if (!m_lexer.skip(','))
                notJson();
            token = m_lexer.next();
        }
    }

    // A session whose id no earlier session bore: its messages name it by that id, so a second
    // session of the same id would receive every one of them again.
    BackupReader::Session readSession()
    {
        const auto session = readRow<BackupReader::Session>();
        if (m_sessionIds.contains(session.id))
            failRow("has the \"id\" of an earlier session");
        m_sessionIds.insert(session.id);
        return session;
    }

    // The members of a row, its opening brace read.
    template <class Row>
    Row readRow()
    {
        const std::span<const Field> fields = fieldsOf(static_cast<Row*>(nullptr));
        Row row;
        unsigned seen = 0;
        std::size_t field = fields.size() - 1;
        for (bool more = !m_lexer.skip('}'); more; more = afterMember()) {
            // Backups are written in column order, so the key after the last one is tried first,
            // straight from the bytes.
            const std::size_t expected = field + 1 == fields.size() ? 0 : field + 1;
            const bool quick = m_lexer.skipMember(fields[expected]);
            if (quick) {
                field = expected;
            } else {
                if (m_lexer.next() != Token::text)
                    notJson();
                field = findField(fields, field, m_lexer.key());
            }
            if (seen & (1u << field))
                failRow("holds \"" + std::string(fields[field].key) + "\" twice");
            if (!quick && !m_lexer.skip(':'))
                notJson();
            const Token value = m_lexer.next();
            if (!isValue(value))
                notJson();
            if (!fits(value, m_lexer.integer(), fields[field].kind))
                failRow("has a wrong value for \"" + std::string(fields[field].key) + "\"");
            if (value == Token::text && m_lexer.text().size > m_limits.textBytes)
                failRow("has a text over " + bytesText(m_limits.textBytes) + " in \"" +
                        std::string(fields[field].key) + "\"");
            seen |= 1u << field;
            const bool isNull = value == Token::null;
            store(row, field, Value{isNull, m_lexer.integer(), isNull ? Text{} : m_lexer.text()});
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!(seen & (1u << i)))
                failRow("lacks \"" + std::string(fields[i].key) + "\"");
        }
        return row;
    }

    // After a member: false at the end of the object, true after a comma (another member follows).
    bool afterMember()
    {
        if (m_lexer.skip('}'))
            return false;
        if (!m_lexer.skip(','))
            notJson();
        return true;
    }

    std::size_t findField(std::span<const Field> fields, std::size_t last, std::string_view name)
    {
        for (std::size_t tried = 0; tried < fields.size(); ++tried) {
            const std::size_t i = (last + 1 + tried) % fields.size();
            if (name == fields[i].key)
                return i;
        }
        failRow("has other keys");
    }

    [[noreturn]] static void notJson() { throw BackupFileError("the backup is not valid JSON"); }

    [[noreturn]] void failRow(const std::string& what)
    {
        fail(m_list + "[" + std::to_string(m_index) + "] " + what);
    }

    [[noreturn]] static void fail(const std::string& what) { throw BackupFileError(what); }

    Lexer m_lexer;
    const BackupLimits& m_limits;
    BackupReader::Rows& m_rows;
    std::string m_list;      // the list being read
    std::size_t m_index = 0; // of the row in its list
    QSet<qint64> m_sessionIds;
};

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

BackupReader::BackupReader(const QByteArray& json, const BackupLimits& limits)
    : m_json(json)
    , m_limits(limits)
{}

void BackupReader::read(Rows& rows) const
{
    m_limits.checkFileSize(m_json.size());
    Parser(m_json, m_limits, rows).run();
}

void BackupReader::readText(const Text& text, QString& out) const
{
    // UTF-16 never needs more units than UTF-8 has bytes, nor an escape more units than its bytes.
    out.resize(text.size);
    if (text.size == 0)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(m_json.constData()) + text.begin;
    QChar* const start = out.data();
    out.resize(decodeText(s, s + text.size, start) - start);
}

QString BackupReader::text(const Text& text) const
{
    QString out;
    readText(text, out);
    return out;
}

SessionPo BackupReader::sessionRow(const Session& session) const
{
    return SessionPo{session.id, text(session.title), text(session.description), session.createAt};
}

MessagePo BackupReader::messageRow(const Message& message) const
{
    MessagePo row;
    row.id = message.id;
    row.sessionId = message.sessionId;
    row.content = text(message.content);
    row.createAt = message.createAt;
    row.type = message.type;
    row.cost = message.cost;
    row.multiple = message.multiple;
    row.subType = message.subType;
    row.realContent = text(message.realContext);
    row.extraJson = text(message.extraJson);
    row.generateId = text(message.generateId);
    return row;
}

BackupContent parseBackupJson(const QByteArray& json, const BackupLimits& limits)
{
    const BackupReader reader(json, limits);
    Collect collect(reader);
    reader.read(collect);
    return std::move(collect.content);
}

} // namespace fenx
