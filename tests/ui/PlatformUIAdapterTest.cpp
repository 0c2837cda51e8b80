#include "ui/kit/PlatformUIAdapter.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

TEST(PlatformUIAdapter, PhonesGetTheMobileViewAndDesktopsTheDesktopView)
{
    const struct {
        OperatingSystem os;
        bool mobile;
    } cases[] = {{OperatingSystem::Android, true},  {OperatingSystem::IOS, true},
                 {OperatingSystem::Linux, false},   {OperatingSystem::MacOS, false},
                 {OperatingSystem::Windows, false}, {OperatingSystem::Other, false}};
    for (const auto& c : cases) {
        auto* desktop = new QWidget;
        auto* mobile = new QWidget;
        QPointer<QWidget> desktopAlive(desktop), mobileAlive(mobile);
        PlatformUIAdapter adapter(c.os, desktop, mobile);
        EXPECT_EQ(adapter.shown(), c.mobile ? mobile : desktop);
        // The view not shown is not kept.
        EXPECT_EQ(desktopAlive.isNull(), c.mobile);
        EXPECT_EQ(mobileAlive.isNull(), !c.mobile);
    }
}
