#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

namespace fenx {

// What one event's JSON says, read in one pass without building the document: the content of the
// first choice's delta, and whether it reports an error ({"error": …} or the flat {"object": "error"}).
struct ChatEventContent {
    enum class Kind { NotJson, Error, Data };
    Kind kind = Kind::NotJson;
    std::string content;
};

ChatEventContent readChatEvent(QByteArrayView data);

} // namespace fenx
