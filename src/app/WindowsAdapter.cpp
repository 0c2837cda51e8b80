/*
 * Describes the desktop window to the window manager and shows it once the manager reports it
 * ready. Phones and platforms without a window manager are skipped.
 */
#include "app/WindowsAdapter.h"

#include "app/AppState.h"
#include "platform/Platform.h"

namespace fenx::WindowsAdapter {

void setSize(const Platform& platform)
{
    if (!isDesktop(platform.os) || !platform.windowManager)
        return;
    const QSize size(kAppConfig.windowWidth, kAppConfig.windowHeight);
    WindowOptions options;
    options.size = size;
    // The starting size is also the minimum, so the window can grow but not shrink below it.
    options.minimumSize = size;
    options.center = true;
    options.transparentBackground = true;
    options.showInTaskbar = true;
    options.titleBarHidden = true;
    std::shared_ptr<WindowManager> windowManager = platform.windowManager;
    // The callback may run after this function has returned, so it holds its own shared pointer to
    // keep the manager alive.
    windowManager->waitUntilReadyToShow(options, [windowManager] {
        windowManager->setTitleBarHidden(true, false);
        windowManager->show();
        windowManager->focus();
    });
}

} // namespace fenx::WindowsAdapter
