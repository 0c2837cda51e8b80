/*
 * Names and groups the operating systems, and picks the host's own at compile time from Qt's
 * platform macros. Other is neither phone nor desktop, so the two tests are not opposites.
 */
#include "platform/OperatingSystem.h"

namespace fenx {

QString operatingSystemName(OperatingSystem os)
{
    switch (os) {
    case OperatingSystem::MacOS:
        return QStringLiteral("macos");
    case OperatingSystem::Windows:
        return QStringLiteral("windows");
    case OperatingSystem::Linux:
        return QStringLiteral("linux");
    case OperatingSystem::Android:
        return QStringLiteral("android");
    case OperatingSystem::IOS:
        return QStringLiteral("ios");
    // Without a default label the compiler can warn when a new enumerator has no name here.
    case OperatingSystem::Other:
        break;
    }
    return QStringLiteral("other");
}

bool isPhone(OperatingSystem os)
{
    return os == OperatingSystem::Android || os == OperatingSystem::IOS;
}

bool isDesktop(OperatingSystem os)
{
    return os == OperatingSystem::MacOS || os == OperatingSystem::Windows || os == OperatingSystem::Linux;
}

// Android is tested before Linux because Qt defines Q_OS_LINUX on Android too; the other order
// would report Linux there.
OperatingSystem hostOperatingSystem()
{
#if defined(Q_OS_ANDROID)
    return OperatingSystem::Android;
#elif defined(Q_OS_IOS)
    return OperatingSystem::IOS;
#elif defined(Q_OS_MACOS)
    return OperatingSystem::MacOS;
#elif defined(Q_OS_WIN)
    return OperatingSystem::Windows;
#elif defined(Q_OS_LINUX)
    return OperatingSystem::Linux;
#else
    return OperatingSystem::Other;
#endif
}

} // namespace fenx
