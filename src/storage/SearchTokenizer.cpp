#include "storage/SearchTokenizer.h"

#include "storage/Database.h"

#include <cstdint>
#include <sqlite3.h>

namespace fenx {

namespace {

using TokenCallback = int (*)(void* context, int flags, const char* token, int size, int start, int end);

int create(void*, const char**, int argCount, Fts5Tokenizer** out)
{
    if (argCount != 0)
        return SQLITE_ERROR;
    // Stateless: any non-null handle will do.
    static char handle;
    *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size, TokenCallback token)
{
    const std::size_t stride = (flags & FTS5_TOKENIZE_DOCUMENT) != 0 ? kSearchTrigramStride : 1;
    // The first bytes of the last three characters, by character number modulo 3.
    int starts[3] = {};
    std::size_t characters = 0;
    for (int at = 0; at <= size; ++at) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if (at < size && (std::uint8_t(text[at]) & 0xC0) == 0x80)
            continue;
        if (characters >= 3 && (characters - 3) % stride == 0) {
            const int start = starts[(characters - 3) % 3];
            if (const int rc = token(context, 0, text + start, at - start, start, at); rc != SQLITE_OK)
                return rc;
        }
        starts[characters % 3] = at;
        ++characters;
    }
    return SQLITE_OK;
}

} // namespace

void registerSearchTokenizer(Database& db)
{
    static fts5_tokenizer tokenizer{create, destroy, tokenize};
    fts5_api* api = db.fts5();
    if (api->xCreateTokenizer(api, "search_trigram", nullptr, &tokenizer, nullptr) != SQLITE_OK)
        throw DbError("cannot create the search tokenizer");
}

} // namespace fenx
