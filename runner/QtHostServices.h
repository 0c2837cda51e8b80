#pragma once

#include "platform/HostServices.h"
#include "platform/Platform.h"
#include "platform/PluginRegistration.h"

#include <QPointer>

namespace fenx::runner {

class MainWindow;

// The desktop host's services on Qt, offered to the application through the plug-in registry: each
// registrar installs its service into platform when the role is registered, so platform must outlive
// the registry's use.
void offerQtPlugins(PluginRegistry& registry, MainWindow& window, Platform& platform);
// Installs the services that are not plug-ins (clipboard, file chooser) and the host operating system.
// The file chooser reads the preferences from platform, which must outlive it.
void installQtServices(Platform& platform);

class QtWindowManager final : public WindowManager {
public:
    explicit QtWindowManager(QWidget* window)
        : m_window(window)
    {}
    QWidget* window() const override { return m_window; }
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready) override;
    void setTitleBarHidden(bool hidden, bool windowButtonsVisible) override;
    void show() override;
    void focus() override;
    void startDragging() override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMaximized() const override;
    void close() override;
    WindowPlacement placement() const override;
    QList<QRect> screenAreas() const override;

private:
    QPointer<QWidget> m_window;
};

} // namespace fenx::runner
