// Feeds arbitrary bytes to the remote configuration parser. Anything it accepts must read back as the
// same record from its own remote form.
#include "platform/AppContext.h"
#include "remote/RemoteConfigParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fenx;
    static const GlobalRemoteConfig inForce = [] {
        // Always the first proxy, so both reads draw the same one.
        AppContext::instance().platform.random =
            std::make_shared<SequenceRandom>(std::initializer_list<int>{0});
        return GlobalRemoteConfig::defaults();
    }();
    try {
        const GlobalRemoteConfig config =
            parseRemoteConfig(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), inForce);
        const GlobalRemoteConfig again =
            parseRemoteConfig(QByteArray::fromStdString(config.toJson().dump()), inForce);
        if (!(again == config))
            std::abort();
    } catch (const RemoteConfigFormatError&) {
    } catch (const RemoteConfigValueError&) {
    }
    return 0;
}
