#pragma once

#include "platform/AppContext.h"
#include "platform/MemoryPreferences.h"
#include "platform/MemorySecretStore.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RequestChange.h"
#include "texts/SystemMessageTable.h"

#include <memory>

namespace fenx::test {

// Gives each test a fresh process: context with a manual clock, in-memory preference and secret stores, the
// default remote record and the initial text table; and resets them afterwards.
struct ContextGuard {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1'700'000'000'000);
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<SecretStore> secrets = std::make_shared<MemorySecretStore>();

    ContextGuard()
    {
        AppContext::instance().reset();
        AppContext::instance().platform.clock = clock;
        AppContext::instance().platform.preferences = preferences;
        AppContext::instance().platform.secrets = secrets;
        AppContext::instance().currentAppVersion = QStringLiteral("1.9.6");
        GlobalRemoteConfig::resetToDefaults();
        RequestChange::forgetFetch();
        resetSystemMessages();
    }
    ~ContextGuard()
    {
        AppContext::instance().reset();
        GlobalRemoteConfig::resetToDefaults();
        resetSystemMessages();
    }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;
};

} // namespace fenx::test
