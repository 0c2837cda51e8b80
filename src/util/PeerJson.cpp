#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

namespace {

// Whether no list or object in the text opens deeper than the limit. Follows strings, so brackets
// inside texts do not count; for any text the parser accepts, the depth seen is the document's.
bool withinDepth(QByteArrayView utf8)
{
    int depth = 0;
    bool inString = false;
    bool escape = false;
    for (const char c : utf8) {
        if (inString) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kPeerJsonMaxDepth)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

} // namespace

template <typename Json>
Json parsePeerJson(QByteArrayView utf8)
{
    // Checked before parsing, not by a parser callback: with a callback nlohmann's parser walks the
    // whole enclosing list at the end of every object in it, which is quadratic in a long list.
    if (!withinDepth(utf8))
        throw PeerJsonError("the JSON nests deeper than " + std::to_string(kPeerJsonMaxDepth) + " levels");
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const nlohmann::json::exception& error) {
        throw PeerJsonError(std::string("not JSON: ") + error.what());
    }
}

template <typename Json>
Json readPeerJson(QByteArrayView utf8, const char* what)
{
    try {
        return parsePeerJson<Json>(utf8);
    } catch (const PeerJsonError& error) {
        qWarning().noquote() << what << "cannot be read:" << error.what();
        return Json(nlohmann::json::value_t::discarded);
    }
}

template nlohmann::json parsePeerJson<nlohmann::json>(QByteArrayView);
template nlohmann::ordered_json parsePeerJson<nlohmann::ordered_json>(QByteArrayView);
template nlohmann::json readPeerJson<nlohmann::json>(QByteArrayView, const char*);
template nlohmann::ordered_json readPeerJson<nlohmann::ordered_json>(QByteArrayView, const char*);

} // namespace fenx
