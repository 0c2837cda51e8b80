/*
 * Provides three SQL functions that share one byte-wise ASCII folding. SearchIndex fills its index
 * through search_fold, checks candidates with search_has and sums search_row_hash into a
 * fingerprint of the indexed messages. Because the hash folds its input, raw text and its folded
 * copy give the same result, which lets syncRow compare them.
 */
#include "storage/SearchFunctions.h"

#include "storage/Database.h"

#include <cstdint>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace fenx {

namespace {

char foldByte(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view textOf(sqlite3_value* value)
{
    // The text call must come before the byte count, since it may convert the value and so change
    // its length.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return data ? std::string_view(data, std::size_t(sqlite3_value_bytes(value))) : std::string_view();
}

void fold(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    std::string folded(textOf(args[0]));
    for (char& c : folded)
        c = foldByte(c);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as folded dies on return.
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

void has(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // One buffer for every row of a scan.
    thread_local std::string folded;
    const std::string_view text = textOf(args[0]);
    folded.assign(text);
    for (char& c : folded)
        c = foldByte(c);
    sqlite3_result_int(context, folded.find(textOf(args[1])) != std::string::npos ? 1 : 0);
}

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

std::uint64_t finish(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

std::uint64_t step(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * kMultiplier;
    return (h << 31) | (h >> 33);
}

void rowHash(sqlite3_context* context, int, sqlite3_value** args)
{
    // finish maps 0 to 0; the added constant keeps id 0 from starting there.
    std::uint64_t h = finish(std::uint64_t(sqlite3_value_int64(args[0])) + kMultiplier);
    if (sqlite3_value_type(args[1]) == SQLITE_NULL) {
        // All ones takes the place of the length, a size no text reaches, so NULL differs from "",
        // which mixes in 0.
        h = step(h, ~std::uint64_t(0));
    } else {
        const std::string_view text = textOf(args[1]);
        h = step(h, text.size());
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            char word[8];
            for (int k = 0; k < 8; ++k)
                word[k] = foldByte(text[i + k]);
            std::uint64_t value;
            std::memcpy(&value, word, 8);
            h = step(h, value);
        }
        // The last 0 to 7 bytes, first byte highest: "abc" gives 0x616263, and 11 bytes give one
        // word and a three-byte tail.
        std::uint64_t tail = 0;
        for (; i < text.size(); ++i)
            tail = (tail << 8) | std::uint8_t(foldByte(text[i]));
        h = step(h, tail);
    }
    sqlite3_result_int64(context, sqlite3_int64(finish(h) >> 32));
}

} // namespace

void registerSearchFunctions(Database& db)
{
    db.createFunction("search_fold", 1, fold);
    db.createFunction("search_has", 2, has);
    db.createFunction("search_row_hash", 2, rowHash);
}

} // namespace fenx
