/*
 * Prepares the platform, moves old secrets and styles the application before building the root
 * view that takes over the settings.
 */
#include "app/AppMain.h"

#include "app/BlocWrapper.h"
#include "app/QtTranslations.h"
#include "app/WindowsAdapter.h"
#include "platform/PluginRegistration.h"
#include "storage/LegacySecrets.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastNotifier.h"

#include <QApplication>

namespace fenx {

BlocWrapper* startApp(PluginRegistry& registry, Platform& platform, DeploymentSettings settings)
{
    // Comes first because the registrars fill in platform, whose preferences and secrets are
    // dereferenced on the next line.
    registry.registerAll(appPluginRegistrations(platform.os));
    moveLegacySecrets(settings, *platform.preferences, *platform.secrets);

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ui::theme::apply(*app, isPhone(platform.os));
    installQtTranslations(*app);

    QWidget* window = platform.windowManager ? platform.windowManager->window() : nullptr;
    // The settings are moved from here, so whatever reads them has to run earlier.
    auto* root =
        new BlocWrapper(platform, std::move(settings), std::make_shared<ui::ToastNotifier>(), window);
    WindowsAdapter::setSize(platform);
    return root;
}

} // namespace fenx
