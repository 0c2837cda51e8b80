#pragma once

#include "platform/WindowPlacement.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace fenx {

// The services the application needs from its host. Each is an interface so that tests pass fakes and
// each platform registers its own implementation at start.

class StandardPaths {
public:
    virtual ~StandardPaths() = default;
    virtual QString applicationSupportDir() const = 0;
    virtual QString documentsDir() const = 0;
    virtual QString temporaryDir() const = 0;
};

struct PackageInfo {
    QString appName;
    QString version;
    QString buildNumber;
};

class PackageInfoSource {
public:
    virtual ~PackageInfoSource() = default;
    virtual PackageInfo packageInfo() const = 0;
};

struct DeviceInfo {
    QString model;
    QString systemName;
    QString systemVersion;
};

class DeviceInfoSource {
public:
    virtual ~DeviceInfoSource() = default;
    virtual DeviceInfo deviceInfo() const = 0;
};

class Connectivity {
public:
    virtual ~Connectivity() = default;
    // No when the host knows it has no network; yes when connected or unknown.
    virtual bool isOnline() const = 0;
};

// Opens addresses in the system browser. They come from the remote record, the backend and answers, so
// only web addresses are handed on: a file:, javascript: or custom-scheme address could make the
// desktop start a local program.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // No, with nothing opened, when url is not an http or https address with a host.
    bool openUrl(const QString& url);
    // Shows a folder in the system's file manager; no, with nothing opened, unless path is an existing
    // folder given whole (an absolute path).
    bool openFolder(const QString& path);

protected:
    // Opens a web address checked by openUrl.
    virtual bool openWebUrl(const QUrl& url) = 0;
    // Opens a folder checked by openFolder.
    virtual bool openLocalFolder(const QString& path) = 0;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    // Offers a text (and optionally files) to other programs; answers whether it was handed on.
    virtual bool share(const QString& text, const QStringList& files = {}) = 0;
};

// The host's choosers of a folder, a file to read and a file to write. Each opens in the folder last
// chosen in any of them (on desktops remembered across runs), or in the person's home folder; none when
// the user cancelled.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual std::optional<QString> pickFolder(const QString& title) = 0;
    // A file with one of the extensions (without dots).
    virtual std::optional<QString> pickOpenFile(const QString& title, const QStringList& extensions) = 0;
    // The path the user chose to write a file to, offering suggestedName (a file name, no folder) and
    // files with the extensions (without dots).
    virtual std::optional<QString> pickSaveFile(const QString& title, const QString& suggestedName,
                                                const QStringList& extensions) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

// Where usage events go on platforms that report them; desktop platforms register none.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void init(const QString& appKey, const QString& channel) = 0;
    virtual void signIn(const QString& userId) = 0;
    virtual void signOut() = 0;
    virtual void pageStart(const QString& page) = 0;
    virtual void pageEnd(const QString& page) = 0;
    virtual void event(const QString& name, const QString& pageName, int status, const QString& extraInfo,
                       const QString& userId) = 0;
    virtual void error(const QString& text) = 0;
};

// The desktop's colour preference, for the appearance that follows the system.
class ColorSchemeSource {
public:
    virtual ~ColorSchemeSource() = default;
    // Yes when the desktop asks for dark colours; no when it asks for light ones or says nothing.
    virtual bool prefersDark() const = 0;
    // Calls changed after each change of the preference, for as long as context lives.
    virtual void watch(QObject* context, std::function<void()> changed) = 0;
};

struct WindowOptions {
    QSize size;
    QSize minimumSize;
    bool center = true;
    // The top-left corner when not centred.
    QPoint position;
    bool transparentBackground = true;
    bool showInTaskbar = true;
    bool titleBarHidden = true;
};

// The desktop window that hosts the application.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual QWidget* window() const = 0;
    // Applies the options and calls ready once the window can be shown.
    virtual void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready) = 0;
    virtual void setTitleBarHidden(bool hidden, bool windowButtonsVisible) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void startDragging() = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual bool isMaximized() const = 0;
    virtual void close() = 0;
    // Where the window stands now; its geometry is the one it returns to when restored.
    virtual WindowPlacement placement() const = 0;
    // The area each screen leaves to windows (without task bars and docks), the primary screen first.
    virtual QList<QRect> screenAreas() const = 0;
};

} // namespace fenx
