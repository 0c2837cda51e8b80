/*
 * Names the plug-in roles, lists which of them are registered where, and runs the registrars for
 * them. A registrar has to be offered before its role is registered; registerAll then takes a list
 * in order, and registerPlugin looks up, runs and records each role. The registry keeps offers and
 * completed registrations apart, so an offered role is not yet a registered one.
 */
#include "platform/PluginRegistration.h"

#include <QDebug>

namespace fenx {

QString pluginName(PluginRole role)
{
    switch (role) {
    case PluginRole::Connectivity:
        return QStringLiteral("connectivity");
    case PluginRole::DeviceInfo:
        return QStringLiteral("device_info");
    case PluginRole::WebAuthentication:
        return QStringLiteral("web_authentication");
    case PluginRole::PackageInfo:
        return QStringLiteral("package_info");
    case PluginRole::StandardDirectories:
        return QStringLiteral("path_provider");
    case PluginRole::ScreenInfo:
        return QStringLiteral("screen_info");
    case PluginRole::Share:
        return QStringLiteral("share");
    case PluginRole::Preferences:
        return QStringLiteral("shared_preferences");
    case PluginRole::Sqlite:
        return QStringLiteral("sqlite");
    case PluginRole::UrlOpening:
        return QStringLiteral("url_launcher");
    case PluginRole::WindowManager:
        return QStringLiteral("window_manager");
    case PluginRole::KeyboardVisibility:
        return QStringLiteral("keyboard_visibility");
    case PluginRole::WebView:
        return QStringLiteral("webview");
    }
    return QStringLiteral("unknown");
}

QList<PluginRole> runnerPluginOrder()
{
    // Eleven of the thirteen roles; KeyboardVisibility and WebView are not among them.
    return {PluginRole::Connectivity, PluginRole::DeviceInfo,          PluginRole::WebAuthentication,
            PluginRole::PackageInfo,  PluginRole::StandardDirectories, PluginRole::ScreenInfo,
            PluginRole::Share,        PluginRole::Preferences,         PluginRole::Sqlite,
            PluginRole::UrlOpening,   PluginRole::WindowManager};
}

QList<PluginRole> appPluginRegistrations(OperatingSystem os)
{
    using R = PluginRole;
    // Directories, preferences and URL opening are in the list of each named system; Other gets an
    // empty list, for which registerAll does nothing.
    switch (os) {
    case OperatingSystem::Android:
    case OperatingSystem::IOS:
        return {R::StandardDirectories, R::Preferences, R::UrlOpening, R::WebView};
    case OperatingSystem::Linux:
        return {R::Connectivity,        R::DeviceInfo, R::KeyboardVisibility, R::PackageInfo,
                R::StandardDirectories, R::Share,      R::Preferences,        R::UrlOpening};
    case OperatingSystem::MacOS:
        return {R::KeyboardVisibility, R::StandardDirectories, R::Preferences, R::UrlOpening};
    case OperatingSystem::Windows:
        return {R::DeviceInfo,  R::KeyboardVisibility,  R::WebAuthentication,
                R::PackageInfo, R::StandardDirectories, R::Share,
                R::Preferences, R::UrlOpening};
    case OperatingSystem::Other:
        break;
    }
    return {};
}

void PluginRegistry::offer(PluginRole role, Registrar registrar)
{
    // A second offer for a role replaces the first registrar, but does not undo a registration
    // already made with it.
    m_registrars[role] = std::move(registrar);
}

void PluginRegistry::registerPlugin(PluginRole role)
{
    try {
        const auto it = m_registrars.find(role);
        // Thrown inside the try, so a role nobody offered is logged and passed on just like a
        // registrar that fails.
        if (it == m_registrars.end())
            throw PluginRegistrationError("the host offers no implementation");
        it->second();
        // Reached only when the registrar returned, so a failed role is not recorded. Registering
        // a role twice runs its registrar twice and lists it twice.
        m_registered.append(role);
    } catch (const std::exception& error) {
        qCritical().noquote() << "Failed to register plugin" << pluginName(role) << ":" << error.what();
        throw;
    }
}

void PluginRegistry::registerAll(const QList<PluginRole>& roles)
{
    // The first failure ends the loop by its exception: earlier roles stay registered and later
    // ones are not tried.
    for (PluginRole role : roles)
        registerPlugin(role);
}

} // namespace fenx
