#pragma once

#include "platform/Clock.h"
#include "platform/HostServices.h"
#include "platform/OperatingSystem.h"
#include "platform/Preferences.h"
#include "platform/RandomSource.h"
#include "platform/SecretStore.h"

#include <memory>

namespace fenx {

// Everything the application reaches of its host, handed in at construction. A service the running
// platform does not provide stays empty (phones have no window manager, desktops no analytics sink).
struct Platform {
    OperatingSystem os = hostOperatingSystem();
    std::shared_ptr<Clock> clock;
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<Preferences> preferences;
    // Keys and credentials; never the preference store.
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<StandardPaths> paths;
    std::shared_ptr<PackageInfoSource> packageInfo;
    std::shared_ptr<DeviceInfoSource> deviceInfo;
    std::shared_ptr<Connectivity> connectivity;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<ShareService> share;
    std::shared_ptr<FilePicker> filePicker;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<AnalyticsSink> analytics;
    std::shared_ptr<WindowManager> windowManager;
    // The desktop's light or dark preference; none where the host cannot tell (light is used then).
    std::shared_ptr<ColorSchemeSource> colorScheme;
};

} // namespace fenx
