#pragma once

#include <QByteArrayView>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fenx {

// The deepest nesting accepted in JSON from a peer (or a stored copy of it). Real answers and records
// nest a few levels; a deeper document would exhaust the stack of the recursive walks done on it later
// (writing it out, copying, comparing).
inline constexpr int kPeerJsonMaxDepth = 64;

// JSON from a peer that cannot be read: not JSON at all, or nested deeper than kPeerJsonMaxDepth.
class PeerJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses JSON received from a peer, or kept from one. Throws PeerJsonError saying why it cannot be read.
template <typename Json = nlohmann::json>
Json parsePeerJson(QByteArrayView utf8);

// The same without an exception: the reason is logged with `what` naming the document, and the result
// is a discarded value (neither object, list nor any other type).
template <typename Json = nlohmann::json>
Json readPeerJson(QByteArrayView utf8, const char* what);

} // namespace fenx
