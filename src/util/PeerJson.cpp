#include "util/PeerJson.h"

#include <QDebug>

namespace fenx {

template <typename Json>
Json parsePeerJson(QByteArrayView utf8)
{
    bool tooDeep = false;
    // The parser itself keeps its nesting on the heap; the limit spares everything that walks the
    // document afterwards. The callback sees the depth of the value being opened (the root is 0).
    const typename Json::parser_callback_t limitDepth =
        [&tooDeep](int depth, nlohmann::json::parse_event_t event, Json&) {
            if ((event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start) &&
                depth >= kPeerJsonMaxDepth) {
                tooDeep = true;
                return false;
            }
            return true;
        };
    try {
        Json parsed = Json::parse(utf8.begin(), utf8.end(), limitDepth);
        if (tooDeep)
            throw PeerJsonError("the JSON nests deeper than " + std::to_string(kPeerJsonMaxDepth) +
                                " levels");
        return parsed;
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
