/*
 * Checks for six operating system values which of two views the adapter builds and shows.
 */
#include "ui/kit/PlatformUIAdapter.h"

#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

TEST(PlatformUIAdapter, PhonesGetTheMobileViewAndDesktopsTheDesktopView)
{
    // Other is in the table too, so an unknown system is expected to get the desktop view.
    const struct {
        OperatingSystem os;
        bool mobile;
    } cases[] = {{OperatingSystem::Android, true},  {OperatingSystem::IOS, true},
                 {OperatingSystem::Linux, false},   {OperatingSystem::MacOS, false},
                 {OperatingSystem::Windows, false}, {OperatingSystem::Other, false}};
    for (const auto& c : cases) {
        QWidget* desktop = nullptr;
        QWidget* mobile = nullptr;
        // The builders note the widget they create, so a pointer still null afterwards proves that
        // its builder did not run.
        PlatformUIAdapter adapter(
            c.os, [&] { return desktop = new QWidget; }, [&] { return mobile = new QWidget; });
        EXPECT_EQ(adapter.shown(), c.mobile ? mobile : desktop);
        // The view not shown is never built.
        EXPECT_EQ(desktop == nullptr, c.mobile);
        EXPECT_EQ(mobile == nullptr, !c.mobile);
    }
}
