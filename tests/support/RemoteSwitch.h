#pragma once

#include "remote/GlobalRemoteConfig.h"

namespace fenx::test {

// Installs a configuration in which the function switch key is on for everyone, or off.
inline void setSwitch(RemoteRecord& remote, const QString& key, bool on)
{
    GlobalRemoteConfig config = *remote.current();
    config.newFunctionList.removeIf([&](const NewFunction& function) { return function.key == key; });
    config.newFunctionList.append(
        NewFunction{key, on ? 1.0 : 0.0, QStringLiteral("all"), QStringLiteral("1.0.0")});
    remote.install(config);
}

} // namespace fenx::test
