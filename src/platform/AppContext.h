#pragma once

#include "platform/DeploymentSettings.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"

#include <QString>

namespace fenx {

// The process-wide values of one run: the host services in force, the deployment settings and the
// few values every subsystem reads (the signed-in user, the running version, the GPT-4 key, the
// private-key and AutoCode flags). One small object, so tests can reset it between cases.
class AppContext {
public:
    static AppContext& instance();

    Platform platform;
    DeploymentSettings settings;
    // Where notices for the user go; the screens install theirs at start.
    std::shared_ptr<Notifier> notifier;

    QString currentUserId;
    QString currentAppVersion;
    QString gpt4Key;
    bool usePrivateKey = false;
    bool useAutoCode = false;

    // Back to a fresh process: built-in settings, host operating system, system clock and random
    // source, in-memory preference and secret stores, no other services, empty values.
    void reset();

private:
    AppContext();
};

// Shorthands for the values read most often.
inline AppContext& appContext()
{
    return AppContext::instance();
}

inline SecretStore& secretStore()
{
    return *AppContext::instance().platform.secrets;
}

} // namespace fenx
