#include "QtHostServices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// Asks manager for a window of geometry at its own place (not centred); whenReady runs once it may show.
void prepare(runner::QtWindowManager& manager, const QRect& geometry, std::function<void()> whenReady)
{
    WindowOptions options;
    options.size = geometry.size();
    options.minimumSize = QSize(400, 280);
    options.center = false;
    options.position = geometry.topLeft();
    options.transparentBackground = false;
    manager.waitUntilReadyToShow(options, std::move(whenReady));
}

} // namespace

// The window is placed where it is told, and remembers the place it returns to while maximised.
TEST(QtWindowManager, PlacesTheWindowAndKeepsItsNormalPlaceWhileMaximised)
{
    QWidget window;
    runner::QtWindowManager manager(&window);
    bool ready = false;
    prepare(manager, QRect(30, 40, 420, 300), [&] {
        ready = true;
        manager.show();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(manager.placement(), (WindowPlacement{QRect(30, 40, 420, 300), false}));

    manager.maximize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isMaximized(); }));
    EXPECT_EQ(manager.placement(), (WindowPlacement{QRect(30, 40, 420, 300), true}));

    manager.restore();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return manager.placement() == WindowPlacement{QRect(30, 40, 420, 300), false};
    }));
}

// A window shown maximised at start comes back to its saved place when restored.
TEST(QtWindowManager, StartedMaximisedRestoresToItsSavedPlace)
{
    QWidget window;
    runner::QtWindowManager manager(&window);
    bool ready = false;
    prepare(manager, QRect(25, 35, 410, 290), [&] {
        ready = true;
        manager.maximize();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready && manager.isMaximized(); }));
    EXPECT_EQ(manager.placement(), (WindowPlacement{QRect(25, 35, 410, 290), true}));

    // The state changes at once, the geometry when the platform has moved the window back.
    manager.restore();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == QRect(25, 35, 410, 290); }))
        << "restored to " << window.geometry().width() << " x " << window.geometry().height();
    EXPECT_FALSE(manager.isMaximized());
}

TEST(QtWindowManager, ScreenAreasStartWithThePrimaryScreen)
{
    runner::QtWindowManager manager(nullptr);
    const QList<QRect> areas = manager.screenAreas();
    ASSERT_EQ(areas.size(), QGuiApplication::screens().size());
    EXPECT_EQ(areas.first(), QGuiApplication::primaryScreen()->availableGeometry());
}
