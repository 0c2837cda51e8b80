#include "platform/AppContext.h"

#include "platform/MemoryPreferences.h"
#include "platform/MemorySecretStore.h"

namespace fenx {

AppContext& AppContext::instance()
{
    static AppContext context;
    return context;
}

AppContext::AppContext()
{
    reset();
}

void AppContext::reset()
{
    platform = Platform{};
    platform.clock = std::make_shared<SystemClock>();
    platform.random = std::make_shared<SystemRandom>();
    platform.preferences = std::make_shared<MemoryPreferences>();
    platform.secrets = std::make_shared<MemorySecretStore>();
    settings = DeploymentSettings{};
    notifier.reset();
    currentUserId.clear();
    currentAppVersion.clear();
    gpt4Key.clear();
    usePrivateKey = false;
    useAutoCode = false;
}

} // namespace fenx
