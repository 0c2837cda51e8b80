/*
 * Prepares the desktop window before it is shown and has its place written down when it closes.
 * The configured size is both the starting size and the minimum; a saved place, fitted to the
 * present screens, replaces the centred start. Showing is left to a callback that runs once the
 * window manager is ready.
 */
#include "app/WindowsAdapter.h"

#include "app/AppState.h"
#include "platform/Platform.h"
#include "storage/PreferenceKeys.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace fenx::WindowsAdapter {

namespace {

// Writes the window's place when it closes, however it is closed (its own button, the system's
// shortcut, the start-up repair). Lives as long as the window, its parent.
class PlacementKeeper final : public QObject {
public:
    PlacementKeeper(std::shared_ptr<WindowManager> windowManager, std::shared_ptr<Preferences> preferences,
                    QWidget* window)
        : QObject(window)
        , m_windowManager(std::move(windowManager))
        , m_preferences(std::move(preferences))
    {
        // A filter on the window itself sees each close event before the window handles it, while
        // the placement can still be read.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Close)
            m_preferences->setString(prefkeys::kWindowPlacement, m_windowManager->placement().toJson());
        // The event is only observed; the base class lets it go on to the window.
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<WindowManager> m_windowManager;
    std::shared_ptr<Preferences> m_preferences;
};

// Gives nothing without preferences, without a stored text or when the text yields no placement;
// the caller then centres the window.
std::optional<WindowPlacement> savedPlacement(const Preferences* preferences)
{
    const std::optional<QString> text =
        preferences ? preferences->getString(prefkeys::kWindowPlacement) : std::nullopt;
    return text ? WindowPlacement::fromJson(*text) : std::nullopt;
}

} // namespace

void setSize(const Platform& platform)
{
    if (!isDesktop(platform.os) || !platform.windowManager)
        return;
    const QSize size(kAppConfig.windowWidth, kAppConfig.windowHeight);
    WindowOptions options;
    options.size = size;
    options.minimumSize = size;
    options.center = true;
    options.transparentBackground = true;
    options.showInTaskbar = true;
    options.titleBarHidden = true;
    std::shared_ptr<WindowManager> windowManager = platform.windowManager;
    const std::optional<WindowPlacement> saved = savedPlacement(platform.preferences.get());
    if (saved) {
        const QRect geometry = fitOnScreens(saved->geometry, windowManager->screenAreas(), size);
        options.size = geometry.size();
        options.position = geometry.topLeft();
        // Centring would compete with the restored position.
        options.center = false;
    }
    // The window owns the keeper, so no pointer is held here.
    if (platform.preferences && windowManager->window())
        new PlacementKeeper(windowManager, platform.preferences, windowManager->window());
    const bool maximized = saved && saved->maximized;
    // The callback may run after this function has returned, so it holds its own copies of the
    // manager pointer and the flag.
    windowManager->waitUntilReadyToShow(options, [windowManager, maximized] {
        windowManager->setTitleBarHidden(true, false);
        if (maximized)
            windowManager->maximize();
        else
            windowManager->show();
        windowManager->focus();
    });
}

} // namespace fenx::WindowsAdapter
