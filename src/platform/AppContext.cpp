/*
 * Gives a fresh run a clock, a random source and in-memory stores, so that nowMs(), preferences()
 * and secrets() can dereference them without a null check.
 */
#include "platform/AppContext.h"

#include "platform/MemoryPreferences.h"
#include "platform/MemorySecretStore.h"

#include <QDebug>

namespace fenx {

AppContext::AppContext()
    : platform(defaultPlatform())
{}

Platform AppContext::defaultPlatform()
{
    Platform platform;
    platform.clock = std::make_shared<SystemClock>();
    platform.random = std::make_shared<SystemRandom>();
    platform.preferences = std::make_shared<MemoryPreferences>();
    platform.secrets = std::make_shared<MemorySecretStore>();
    return platform;
}

void AppContext::notify(Notifier::Kind kind, const QString& text, double seconds) const
{
    // Until a notifier is installed a notice goes to the log, where seconds has no meaning.
    if (notifier)
        notifier->notify(kind, text, seconds);
    else
        qInfo().noquote() << "notice:" << text;
}

} // namespace fenx
