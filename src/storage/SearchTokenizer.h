#pragma once

#include <cstddef>

namespace fenx {

class Database;

// A document is indexed by the trigrams that start at every kSearchTrigramStride-th character, half the
// work of indexing every one: a query of kSearchTrigramStride + 2 characters or more, wherever it occurs,
// has all its trigrams of one starting offset modulo the stride in the index.
inline constexpr std::size_t kSearchTrigramStride = 2;

// The FTS5 tokenizer of the search index, "search_trigram": runs of three characters of the text as their
// UTF-8 bytes, compared as given (the index and its queries are folded before). A document gives those
// starting at every kSearchTrigramStride-th character, a query string all of its own.
void registerSearchTokenizer(Database& db);

} // namespace fenx
