#pragma once

#include <QByteArray>
#include <memory>
#include <string>

namespace fenx {

// What one event's JSON says: the content of the first choice's delta, and whether it reports an error
// ({"error": …} or the flat {"object": "error"}).
struct ChatEventContent {
    enum class Kind { NotJson, Error, Data };
    Kind kind = Kind::NotJson;
    std::string content;
};

// Reads the events of one stream. The whole text of each is checked as JSON (nested at most kMaxDepth
// deep), but only what an answer needs is kept. The parser and its buffers serve every event of the
// stream, so an event costs no allocation once the largest has been seen.
class ChatEventReader {
public:
    static constexpr int kMaxDepth = 256;

    ChatEventReader();
    ~ChatEventReader();
    ChatEventReader(const ChatEventReader&) = delete;
    ChatEventReader& operator=(const ChatEventReader&) = delete;

    ChatEventContent read(QByteArrayView data);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

} // namespace fenx
