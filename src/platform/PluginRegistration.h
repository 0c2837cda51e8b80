#pragma once

#include "platform/OperatingSystem.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <stdexcept>

namespace fenx {

// The host facilities the application reaches through plug-ins.
enum class PluginRole {
    Connectivity,
    DeviceInfo,
    WebAuthentication,
    PackageInfo,
    StandardDirectories,
    ScreenInfo,
    Share,
    Preferences,
    Sqlite,
    UrlOpening,
    WindowManager,
    KeyboardVisibility,
    WebView,
};

QString pluginName(PluginRole role);

// The plug-ins the desktop runner registers, in its order.
QList<PluginRole> runnerPluginOrder();
// The registrations the application makes itself at start on the given platform, in order.
QList<PluginRole> appPluginRegistrations(OperatingSystem os);

class PluginRegistrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Binds each role to the host's implementation. The host offers a registrar per role it implements;
// registering a role runs it. A registration that fails is logged with the plug-in's name and the error,
// and the error is passed on.
class PluginRegistry {
public:
    using Registrar = std::function<void()>;

    void offer(PluginRole role, Registrar registrar);
    bool offers(PluginRole role) const { return m_registrars.count(role) != 0; }

    void registerPlugin(PluginRole role);
    void registerAll(const QList<PluginRole>& roles);
    QList<PluginRole> registered() const { return m_registered; }

private:
    std::map<PluginRole, Registrar> m_registrars;
    QList<PluginRole> m_registered;
};

} // namespace fenx
