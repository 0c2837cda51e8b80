// Feeds event streams to the answer decoder cut into reads at arbitrary places. Any bytes must be
// survived; a well-formed stream built from the input's text must always yield that text whole.
#include "FuzzCheck.h"
#include "chat/ChatEventReader.h"
#include "chat/ChatStreamDecoder.h"
#include "chat/PendingJsonText.h"

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

// Where a stream is cut into reads: a few cuts taken from the first bytes of the input, then reads of
// one size up to the end, as a network delivers a long answer.
std::vector<std::size_t> cutsFrom(const std::uint8_t* data, std::size_t count, std::size_t readSize,
                                  std::size_t length)
{
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && length > 0; ++i) {
        at = std::min(length, at + data[i] % 64);
        cuts.push_back(at);
    }
    for (at += readSize; at < length; at += readSize)
        cuts.push_back(at);
    return cuts;
}

QString feedInPieces(fenx::ChatStreamDecoder& decoder, const QByteArray& stream,
                     const std::vector<std::size_t>& cuts)
{
    QString text;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        if (cut < from)
            continue;
        text += decoder.feed(stream.mid(qsizetype(from), qsizetype(cut - from)));
        from = cut;
    }
    text += decoder.feed(stream.mid(qsizetype(from)));
    text += decoder.finish();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenx::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    const std::size_t cutBytes = data[0] % 8;
    // From one byte to 8 KiB, but no more than 64 Ki reads however long the input.
    const std::size_t readSize = std::max(std::size_t(1) << ((data[0] >> 3) % 14), size >> 16);
    const QByteArray payload(reinterpret_cast<const char*>(data + 1 + cutBytes),
                             qsizetype(size - 1 - cutBytes));

    // The event reader agrees with a full JSON parser on everything that parser accepts (the parser
    // stops reading at a NUL byte, so such inputs are left out).
    const nlohmann::json parsed = nlohmann::json::parse(payload.cbegin(), payload.cend(), nullptr, false);
    if (!payload.contains('\0') && !parsed.is_discarded()) {
        const fenx::ChatEventContent read = fenx::ChatEventReader().read(payload);
        fenx::fuzz::require(read.kind != fenx::ChatEventContent::Kind::NotJson,
                            "the event reader refuses JSON");
        const bool error = parsed.is_object() && ((parsed.contains("error") && !parsed["error"].is_null()) ||
                                                  (parsed.contains("object") && parsed["object"] == "error"));
        fenx::fuzz::require(error == (read.kind == fenx::ChatEventContent::Kind::Error),
                            "the event reader disagrees on an error event");
        const auto content = parsed.is_object()
                                 ? parsed.value("/choices/0/delta/content"_json_pointer, nlohmann::json())
                                 : nlohmann::json();
        fenx::fuzz::require(error || !content.is_string() || content.get<std::string>() == read.content,
                            "the event reader disagrees on the content");
    }

    // Whether text arriving in pieces is one whole value, asked after every piece, agrees with the
    // full parser at the end (but for a top-level number past its bound); the scan examines each byte
    // once, and the full parser runs once per value or, for a number, on each of its lengths up to the
    // bound.
    if (!payload.contains('\0')) {
        fenx::PendingJsonText pending;
        std::size_t from = 0;
        for (std::size_t cut : cutsFrom(data + 1, cutBytes, readSize, std::size_t(payload.size()))) {
            pending.append(QByteArrayView(payload).sliced(qsizetype(from), qsizetype(cut - from)));
            pending.isWhole();
            from = cut;
        }
        pending.append(QByteArrayView(payload).sliced(qsizetype(from)));
        const qsizetype bound = fenx::PendingJsonText::kMaxBareValueBytes;
        const QByteArray value = (payload.startsWith("\xEF\xBB\xBF") ? payload.sliced(3) : payload).trimmed();
        const bool longNumber = parsed.is_number() && value.size() > bound;
        fenx::fuzz::require(pending.isWhole() == (!parsed.is_discarded() && !longNumber),
                            "the whole-value check disagrees with the full parser");
        fenx::fuzz::require(pending.bytesExamined() <= 3 * qint64(payload.size()) + bound * bound,
                            "the whole-value check examined bytes more than a few times");
    }

    // Arbitrary bytes as a stream.
    {
        fenx::ChatStreamDecoder decoder;
        feedInPieces(decoder, payload, cutsFrom(data + 1, cutBytes, readSize, std::size_t(payload.size())));
    }

    // The payload's text as the content of a well-formed stream, one event per few characters (more
    // for a long text, which keeps the stream within a few times the text's size).
    const QString text = QString::fromUtf8(payload);
    QByteArray stream = "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}\n\n";
    const QList<uint> codePoints = text.toUcs4();
    const qsizetype perEvent = 3 + codePoints.size() / 16384;
    for (qsizetype i = 0; i < codePoints.size(); i += perEvent) {
        // Character by character: QString::fromUcs4 would drop a U+FEFF that begins a piece.
        QString piece;
        for (qsizetype k = i; k < std::min<qsizetype>(i + perEvent, codePoints.size()); ++k)
            piece += QStringView(QChar::fromUcs4(char32_t(codePoints[k])));
        nlohmann::json event;
        event["choices"] = nlohmann::json::array({{{"delta", {{"content", piece.toStdString()}}}}});
        stream += "data: " + QByteArray::fromStdString(event.dump()) + (data[0] & 1 ? "\r\n\r\n" : "\n\n");
    }
    stream += "data: {\"choices\":[{\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
    fenx::ChatStreamDecoder decoder;
    const QString decoded =
        feedInPieces(decoder, stream, cutsFrom(data + 1, cutBytes, readSize, std::size_t(stream.size())));
    fenx::fuzz::require(decoded == text && !decoder.errorMarker() && decoder.done(),
                        "a well-formed stream did not give back its text whole");
    return 0;
}
