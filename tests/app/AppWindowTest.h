#pragma once

#include "support/FakeHost.h"
#include "support/LocalBackend.h"

#include <QTemporaryDir>
#include <QWidget>

namespace fenx::test {

// The application's host as the runner gives it, over the local service: a desktop window, paths in a
// temporary folder, chat requests to the service, and no reachable remote-configuration host.
class AppWindowTest : public LocalBackendTest {
protected:
    QTemporaryDir dir;
    QWidget window;

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        Platform& platform = services.platform;
        platform.os = OperatingSystem::Linux;
        platform.paths = std::make_shared<FakePaths>(dir.path());
        platform.packageInfo = std::make_shared<FakePackageInfo>();
        platform.windowManager = std::make_shared<FakeWindowManager>(&window);
        services.settings.set(QStringLiteral("remoteConfigHost"), QStringLiteral("http://127.0.0.1:9"));
        // The built-in record's proxy, in the services of every run the test starts.
        services.settings.set(QStringLiteral("defaultProxyUrl"), service->origin());
        services.remote.resetToDefaults();
    }
};

} // namespace fenx::test
