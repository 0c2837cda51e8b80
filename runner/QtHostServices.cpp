#include "QtHostServices.h"

#include "HostColorScheme.h"
#include "MainWindow.h"
#include "QtFilePicker.h"
#include "platform/SecretStoreChoice.h"
#include "platform/SettingsPreferences.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace fenx::runner {

namespace {

// How long the start waits for the desktop's secret service before keeping secrets in the key file.
constexpr std::chrono::milliseconds kSecretServiceWait{3000};

class QtStandardPaths final : public StandardPaths {
public:
    QString applicationSupportDir() const override
    {
        // Qt builds this path from the organization and application names, so both must be set
        // before the first call.
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QString documentsDir() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    QString temporaryDir() const override { return QDir::tempPath(); }
};

class QtPackageInfo final : public PackageInfoSource {
public:
    PackageInfo packageInfo() const override
    {
        // Qt keeps a single version string, so it fills both version fields.
        return PackageInfo{QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                           QCoreApplication::applicationVersion()};
    }
};

class QtDeviceInfo final : public DeviceInfoSource {
public:
    DeviceInfo deviceInfo() const override
    {
        return DeviceInfo{QSysInfo::machineHostName(), QSysInfo::productType(), QSysInfo::productVersion()};
    }
};

class QtConnectivity final : public Connectivity {
public:
    // instance() stays null until a backend is loaded, so this has to happen before isOnline is
    // asked.
    QtConnectivity() { QNetworkInformation::loadDefaultBackend(); }
    bool isOnline() const override
    {
        const QNetworkInformation* info = QNetworkInformation::instance();
        // Only a definite disconnection counts as offline. With no backend, or with unknown or
        // merely local reachability, the answer is online, so requests are attempted rather than
        // blocked.
        return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }
};

class QtUrlOpener final : public UrlOpener {
protected:
    bool openWebUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool openLocalFolder(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

// Desktops have no share sheet: the text goes to the clipboard and the files' folder is opened,
// so the user can pass both on with the program of their choice.
class DesktopShare final : public ShareService {
public:
    bool share(const QString& text, const QStringList& files) override
    {
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        // Only the folder of the first file is opened, and the result then tells whether that
        // worked. Text alone gives true, and nothing to share gives false.
        if (!files.isEmpty())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(files.first()).absolutePath()));
        return !text.isEmpty();
    }
};

class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
};

} // namespace

void QtWindowManager::waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready)
{
    if (!m_window)
        return;
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, options.titleBarHidden);
    flags.setFlag(Qt::Tool, !options.showInTaskbar);
    m_window->setWindowFlags(flags);
    m_window->setAttribute(Qt::WA_TranslucentBackground, options.transparentBackground);
    m_window->setMinimumSize(options.minimumSize);
    m_window->resize(options.size);
    if (!options.center)
        m_window->move(options.position);
    else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        m_window->move(available.center() - QPoint(options.size.width() / 2, options.size.height() / 2));
    }
    // Ready once the event loop runs, when the window's native surface can be created.
    QTimer::singleShot(0, m_window, std::move(ready));
}

// Qt hides a window when its flags change, so one that was visible is shown again, and a hidden
// one stays hidden. The second argument is ignored.
void QtWindowManager::setTitleBarHidden(bool hidden, bool)
{
    if (!m_window)
        return;
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (visible)
        m_window->show();
}

void QtWindowManager::show()
{
    if (m_window)
        m_window->show();
}

// Raising changes the stacking order and activating asks for keyboard focus; neither implies the
// other on each desktop.
void QtWindowManager::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

// Hands the move to the window system, which follows the pressed mouse button from there. The
// window handle is null until the native window exists.
void QtWindowManager::startDragging()
{
    if (m_window && m_window->windowHandle())
        m_window->windowHandle()->startSystemMove();
}

void QtWindowManager::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void QtWindowManager::maximize()
{
    if (m_window)
        m_window->showMaximized();
}

void QtWindowManager::restore()
{
    if (m_window)
        m_window->showNormal();
}

bool QtWindowManager::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

void QtWindowManager::close()
{
    if (m_window)
        m_window->close();
}

WindowPlacement QtWindowManager::placement() const
{
    if (!m_window)
        return {};
    return WindowPlacement{m_window->normalGeometry(), m_window->isMaximized()};
}

QList<QRect> QtWindowManager::screenAreas() const
{
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

void offerQtPlugins(PluginRegistry& registry, MainWindow& window, Platform& platform)
{
    using R = PluginRole;
    QPointer<MainWindow> target(&window);
    Platform* host = &platform;
    // Opened once, before anything reads a secret, though both the runner and the application register
    // the preferences role.
    auto secrets = std::make_shared<std::shared_ptr<SecretStore>>();
    registry.offer(R::Connectivity, [host] { host->connectivity = std::make_shared<QtConnectivity>(); });
    registry.offer(R::DeviceInfo, [host] { host->deviceInfo = std::make_shared<QtDeviceInfo>(); });
    registry.offer(R::PackageInfo, [host] { host->packageInfo = std::make_shared<QtPackageInfo>(); });
    registry.offer(R::StandardDirectories, [host] { host->paths = std::make_shared<QtStandardPaths>(); });
    registry.offer(R::Share, [host] { host->share = std::make_shared<DesktopShare>(); });
    registry.offer(R::Preferences, [host, secrets] {
        const QDir dir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        host->preferences =
            std::make_shared<SettingsPreferences>(dir.filePath(QStringLiteral("preferences.ini")));
        if (!*secrets) {
            const SecretStorePlaces places{QCoreApplication::applicationName(),
                                           dir.filePath(QStringLiteral("secret.key")),
                                           dir.filePath(QStringLiteral("secrets.ini"))};
            *secrets = QCoro::waitFor(openSecretStore(places, kSecretServiceWait));
        }
        host->secrets = *secrets;
    });
    registry.offer(R::UrlOpening, [host] { host->urlOpener = std::make_shared<QtUrlOpener>(); });
    registry.offer(R::WindowManager, [host, target] {
        if (!target)
            throw PluginRegistrationError("the main window is gone");
        host->windowManager = std::make_shared<QtWindowManager>(target);
    });
    // Roles served by Qt itself without a service object of ours: SQLite is linked in, screens are
    // QScreen, the on-screen keyboard does not exist on desktops, sign-in in the browser goes through
    // URL opening.
    for (R role : {R::WebAuthentication, R::ScreenInfo, R::Sqlite, R::KeyboardVisibility})
        registry.offer(role, [] {});
}

void installQtServices(Platform& platform)
{
    platform.os = hostOperatingSystem();
    platform.clipboard = std::make_shared<QtClipboard>();
    platform.filePicker = std::make_shared<QtFilePicker>(platform);
    platform.colorScheme = hostColorScheme();
}

} // namespace fenx::runner
