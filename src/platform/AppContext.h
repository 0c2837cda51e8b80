#pragma once

#include "platform/DeploymentSettings.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "platform/SignedInUser.h"

#include <QString>

namespace fenx {

// The values of one run that every layer reads: the host services in force, the deployment settings,
// where notices go, the running version and the signed-in user's values (read-only here, written by
// the account layer). Part of the services object the application's root builds and hands in; a test
// builds a fresh one.
class AppContext {
public:
    // A fresh run: built-in settings, host operating system, system clock and random source, in-memory
    // preference and secret stores, no other services, empty values.
    AppContext();
    AppContext(const AppContext&) = delete;
    // The host services of a fresh run: the host operating system, system clock and random source,
    // in-memory preference and secret stores, no other services.
    static Platform defaultPlatform();
    AppContext& operator=(const AppContext&) = delete;

    Platform platform;
    DeploymentSettings settings;
    // Where notices for the user go; the screens install theirs at start.
    std::shared_ptr<Notifier> notifier;

    QString currentAppVersion;
    // Only its owners in the account layer can change it.
    SignedInUser user;

    qint64 nowMs() const { return platform.clock->nowMs(); }
    Preferences& preferences() const { return *platform.preferences; }
    SecretStore& secrets() const { return *platform.secrets; }
    // Shows a notice when a notifier is installed; prints it otherwise.
    void notify(Notifier::Kind kind, const QString& text, double seconds = 2) const;
};

} // namespace fenx
