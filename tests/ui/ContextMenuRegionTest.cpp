/*
 * Drives ContextMenuRegion with simulated mouse input and checks which region's menu is open,
 * where it opened and when it goes away. Each region gets a builder that notes the requested
 * position and returns a real QMenu, while the shared ContextMenuController holds the one current
 * menu. Long presses are timed by the guard's clock, which the test advances by hand, so no real
 * waiting is involved.
 */
#include "ui/kit/ContextMenuRegion.h"
#include "support/ContextGuard.h"
#include "ui/kit/ContextMenuController.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// A region around a label whose builder records where it was asked to open a menu.
struct RecordingRegion {
    // Global coordinates, one entry for each time the builder ran, so the size also tells how
    // often a menu was requested.
    QList<QPoint> positions;
    ContextMenuRegion* region;

    // The builder captures this, so a recorder must not be copied or moved and has to outlive the
    // last moment its region can open a menu.
    explicit RecordingRegion(QWidget* parent, Clock& clock, bool phone = false)
        : region(new ContextMenuRegion(
              [this](QWidget* context, const QPoint& position) -> QWidget* {
                  positions << position;
                  auto* menu = new QMenu(context);
                  menu->addAction(QStringLiteral("复制"));
                  return menu;
              },
              new QLabel(QStringLiteral("消息"), nullptr), phone, clock, parent))
    {}
};

// Members are destroyed in reverse order: the window goes, with the regions still in it, before
// the guard whose clock those regions were given.
struct ContextMenuRegionTest : ::testing::Test {
    test::ContextGuard guard;
    Services& services = guard.services;
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    void SetUp() override { window.resize(400, 300); }
    // The controller is shared by the whole process, so a menu left open here would still be
    // current in the next test.
    void TearDown() override { ContextMenuController::instance().hide(); }

    // A failed ASSERT leaves only this helper; the calling test carries on.
    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

TEST_F(ContextMenuRegionTest, RightClickOpensTheMenuAtThePointer)
{
    RecordingRegion first(&window, *guard.clock);
    layout->addWidget(first.region);
    showWindow();

    const QPoint at(30, 12);
    QTest::mouseClick(first.region, Qt::RightButton, {}, at);

    ASSERT_EQ(first.positions.size(), 1);
    EXPECT_EQ(first.positions.first(), first.region->mapToGlobal(at));
    auto* menu = qobject_cast<QMenu*>(ContextMenuController::instance().current());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->geometry().topLeft(), first.region->mapToGlobal(at));
    EXPECT_TRUE(first.region->isMenuShown());
}

TEST_F(ContextMenuRegionTest, OneMenuAtATimeAcrossRegions)
{
    RecordingRegion first(&window, *guard.clock);
    RecordingRegion second(&window, *guard.clock);
    layout->addWidget(first.region);
    layout->addWidget(second.region);
    showWindow();

    QTest::mouseClick(first.region, Qt::RightButton, {}, QPoint(10, 10));
    // QPointer turns null when the menu is deleted, so the checks below never touch a dead widget.
    QPointer<QWidget> firstMenu = ContextMenuController::instance().current();
    ASSERT_TRUE(firstMenu);

    QTest::mouseClick(second.region, Qt::RightButton, {}, QPoint(10, 10));
    // At this point the replaced menu may be deleted already or merely hidden; its deletion is
    // awaited further down.
    EXPECT_TRUE(!firstMenu || !firstMenu->isVisible());
    EXPECT_FALSE(first.region->isMenuShown());
    EXPECT_TRUE(second.region->isMenuShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstMenu.isNull(); })) << "a replaced menu is deleted";
}

TEST_F(ContextMenuRegionTest, LongPressOpensTheMenuOnlyOnPhones)
{
    struct Case {
        OperatingSystem os;
        bool opens;
    };
    for (const Case& c : {Case{OperatingSystem::Linux, false}, Case{OperatingSystem::Windows, false},
                          Case{OperatingSystem::Android, true}, Case{OperatingSystem::IOS, true}}) {
        SCOPED_TRACE(operatingSystemName(c.os).toStdString());
        RecordingRegion region(&window, *guard.clock, isPhone(c.os));
        layout->addWidget(region.region);
        showWindow();
        // From the second round on the window is already exposed, so the layout is run at once;
        // otherwise the press position would be worked out from a geometry not yet set.
        layout->activate();

        const QPoint at(20, 8);
        const QPoint pressedAt = region.region->mapToGlobal(at);
        QTest::mousePress(region.region, Qt::LeftButton, {}, at);
        // Stops one millisecond short, then adds the last one: a menu is due exactly at
        // kLongPressMs, not after it.
        guard.clock->advanceMs(ContextMenuRegion::kLongPressMs - 1);
        EXPECT_FALSE(region.region->isMenuShown()) << "a press held shorter is no long press";
        guard.clock->advanceMs(1);
        EXPECT_EQ(region.region->isMenuShown(), c.opens);
        if (c.opens) {
            ASSERT_EQ(region.positions.size(), 1);
            EXPECT_EQ(region.positions.first(), pressedAt);
        } else {
            EXPECT_TRUE(region.positions.isEmpty());
        }
        QTest::mouseRelease(region.region, Qt::LeftButton, {}, at);
        EXPECT_EQ(region.region->isMenuShown(), c.opens)
            << "the release that ends a long press keeps the menu";
        // The next round needs a window without this region and a controller without its menu. The
        // region also has to go before its recorder, which leaves scope here.
        ContextMenuController::instance().hide();
        delete region.region;
    }
}

TEST_F(ContextMenuRegionTest, PrimaryTapOrRemovalHidesOnlyItsOwnMenu)
{
    RecordingRegion first(&window, *guard.clock);
    RecordingRegion second(&window, *guard.clock);
    layout->addWidget(first.region);
    layout->addWidget(second.region);
    showWindow();

    // showMenuAt takes a global position, unlike the local points given to the mouse helpers.
    first.region->showMenuAt(first.region->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(second.region, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(first.region->isMenuShown()) << "a tap in another region leaves the menu alone";
    QTest::mouseClick(first.region, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(first.region->isMenuShown());
    EXPECT_EQ(ContextMenuController::instance().current(), nullptr);

    second.region->showMenuAt(second.region->mapToGlobal(QPoint(5, 5)));
    QPointer<QWidget> menu = ContextMenuController::instance().current();
    delete first.region;
    EXPECT_TRUE(second.region->isMenuShown()) << "removing another region leaves the menu alone";
    delete second.region;
    EXPECT_EQ(ContextMenuController::instance().current(), nullptr);
    EXPECT_TRUE(!menu || !menu->isVisible());
}

TEST_F(ContextMenuRegionTest, AMenuThatClosesItselfIsForgotten)
{
    RecordingRegion first(&window, *guard.clock);
    layout->addWidget(first.region);
    showWindow();
    QTest::mouseClick(first.region, Qt::RightButton, {}, QPoint(5, 5));
    QPointer<QWidget> menu = ContextMenuController::instance().current();
    ASSERT_TRUE(menu);
    // Hidden directly, not through the controller, as happens when a menu closes by its own doing;
    // the region must still notice.
    menu->hide();
    EXPECT_FALSE(first.region->isMenuShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
}
