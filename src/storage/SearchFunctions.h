#pragma once

namespace fenx {

class Database;

// The SQL functions the search index uses on its connection. Text matching is ASCII-case-insensitive
// and nothing else: folding changes only ASCII letters, which never occur inside a multi-byte UTF-8
// sequence, so the folded text stays valid UTF-8 of the same length.
//
// - search_fold(text): text with ASCII letters lowered; NULL stays NULL.
// - search_has(text, needle): 1 when the folded text contains needle (already folded), else 0.
// - search_row_hash(id, text): a 32-bit hash of id and the folded text (NULL distinct from ""). Sums of
//   it over rows fingerprint a table: sums of up to 2^31 rows cannot overflow.
void registerSearchFunctions(Database& db);

} // namespace fenx
