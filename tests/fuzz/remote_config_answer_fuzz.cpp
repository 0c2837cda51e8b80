// Feeds arbitrary bytes as the answer of the remote-configuration REST class, and the input's text as
// the record inside a well-formed answer. The record is the first result's "InitJson" text without its
// newlines, whatever else the answer holds, and installs as the record parser alone would.
#include "RemoteRecordCheck.h"
#include "remote/RequestChange.h"

#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenx::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto record = initJsonOf(bytes)) {
        fuzz::require(!record->contains(QLatin1Char('\n')), "the record keeps a newline");
        fuzz::checkRemoteRecord(record->toUtf8());
    }

    const QString text = QString::fromUtf8(bytes);
    nlohmann::json answer;
    answer["results"] = nlohmann::json::array({
        {{"objectId", "first"}, {"type", 1}, {"InitJson", text.toStdString()}},
        {{"objectId", "second"}, {"type", 1}, {"InitJson", "{}"}},
    });
    answer["count"] = 2;
    const auto record = initJsonOf(QByteArray::fromStdString(answer.dump()));
    fuzz::require(record == QString(text).remove(QLatin1Char('\n')),
                  "the first result's record was not taken whole");
    fuzz::checkRemoteRecord(record->toUtf8());
    return 0;
}
