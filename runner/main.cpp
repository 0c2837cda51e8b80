#include "MainWindow.h"
#include "QtHostServices.h"
#include "app/AppMain.h"
#include "app/BlocWrapper.h"
#include "platform/AppContext.h"
#include "platform/PluginRegistration.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <exception>
#include <memory>

// The desktop runner: starts the event loop, creates the hidden main window, registers the native
// plug-ins and hands control to the application, which shows the window when it is ready.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fenx"));
    QApplication::setApplicationDisplayName(QStringLiteral("芬铎"));
    QApplication::setApplicationVersion(QStringLiteral(FENX_VERSION));
    // Closing the last window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    using namespace fenx;
    // The lock lives beside the chat database it protects.
    SingleInstance instance(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                .filePath(QStringLiteral("fenx.lock")));
    if (instance.claim() == SingleInstance::Role::HandedOver) {
        qInfo().noquote() << "芬铎 is already running; its window was asked to show itself";
        return 0;
    }

    QString problem;
    DeploymentSettings settings =
        DeploymentSettings::load(DeploymentSettings::defaultOverridePath(), &problem);
    // The host services the application is given; the registrars below fill it in.
    Platform platform = AppContext::defaultPlatform();

    runner::MainWindow window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        // A window that is not shown yet appears by itself once the start is done.
        if (!window.isVisible())
            return;
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });
    PluginRegistry registry;
    runner::offerQtPlugins(registry, window, platform);
    runner::installQtServices(platform);
    // The application goes before the window and the event loop's object, which it uses.
    std::unique_ptr<BlocWrapper> root;
    try {
        registry.registerAll(runnerPluginOrder());
        root.reset(startApp(registry, platform, std::move(settings)));
    } catch (const std::exception& error) {
        qCritical().noquote() << "start-up stopped:" << error.what();
        return 1;
    }
    return QApplication::exec();
}
