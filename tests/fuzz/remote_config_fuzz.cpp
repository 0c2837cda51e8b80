// Feeds arbitrary bytes to the remote configuration parser as a record text.
#include "RemoteRecordCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fenx::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fenx::fuzz::checkRemoteRecord(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
