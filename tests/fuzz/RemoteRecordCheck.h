#pragma once

#include "FuzzCheck.h"
#include "remote/RemoteConfigParser.h"
#include "remote/Services.h"

namespace fenx::fuzz {

// Installs a remote record over the built-in one. Anything installed must read back as the same record
// from its own remote form; a refusal may only be one of the parser's two errors.
inline void checkRemoteRecord(const QByteArray& text)
{
    static Services* const services = [] {
        auto* made = new Services;
        // Always the first proxy, so both reads draw the same one.
        made->platform.random = std::make_shared<SequenceRandom>(std::initializer_list<int>{0});
        return made;
    }();
    static const GlobalRemoteConfig inForce = GlobalRemoteConfig::defaults(*services);
    try {
        const GlobalRemoteConfig config = parseRemoteConfig(text, inForce, *services);
        const GlobalRemoteConfig again =
            parseRemoteConfig(QByteArray::fromStdString(config.toJson().dump()), inForce, *services);
        require(again == config, "the installed record reads back differently from its own form");
    } catch (const RemoteConfigFormatError&) {
    } catch (const RemoteConfigValueError&) {
    }
}

} // namespace fenx::fuzz
