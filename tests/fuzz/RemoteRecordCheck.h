#pragma once

#include "FuzzCheck.h"
#include "platform/AppContext.h"
#include "remote/RemoteConfigParser.h"

namespace fenx::fuzz {

// Installs a remote record over the built-in one. Anything installed must read back as the same record
// from its own remote form; a refusal may only be one of the parser's two errors.
inline void checkRemoteRecord(const QByteArray& text)
{
    static const GlobalRemoteConfig inForce = [] {
        // Always the first proxy, so both reads draw the same one.
        AppContext::instance().platform.random =
            std::make_shared<SequenceRandom>(std::initializer_list<int>{0});
        return GlobalRemoteConfig::defaults();
    }();
    try {
        const GlobalRemoteConfig config = parseRemoteConfig(text, inForce);
        const GlobalRemoteConfig again =
            parseRemoteConfig(QByteArray::fromStdString(config.toJson().dump()), inForce);
        require(again == config, "the installed record reads back differently from its own form");
    } catch (const RemoteConfigFormatError&) {
    } catch (const RemoteConfigValueError&) {
    }
}

} // namespace fenx::fuzz
