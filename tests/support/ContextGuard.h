#pragma once

#include "platform/MemoryPreferences.h"
#include "platform/MemorySecretStore.h"
#include "remote/Services.h"

#include <memory>

namespace fenx::test {

// The services of a fresh run for each test: a manual clock, in-memory preference and secret stores,
// the default remote record, the initial text table and the running version 1.9.6.
struct ContextGuard {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'700'000'000'000);
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<SecretStore> secrets = std::make_shared<MemorySecretStore>();
    Services services;

    ContextGuard()
    {
        services.platform.clock = clock;
        services.platform.preferences = preferences;
        services.platform.secrets = secrets;
        services.currentAppVersion = QStringLiteral("1.9.6");
    }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
};

} // namespace fenx::test
