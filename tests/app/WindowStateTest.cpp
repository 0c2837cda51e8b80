/*
 * Checks that the window's place, size and maximised state carry over from one run of the program
 * to the next. A run builds a widget over a fake window manager, passes the manager and the
 * preferences to WindowsAdapter::setSize, and then compares what the manager was told. Closing the
 * widget stores the placement, so runs that follow one another must share one MemoryPreferences.
 */
#include "app/WindowsAdapter.h"
#include "platform/MemoryPreferences.h"
#include "platform/Platform.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeWindowManager.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

const QRect kPrimary(0, 0, 1440, 900);
const QRect kRightScreen(1440, 0, 1920, 1080);

// One run of the program's window over the preferences kept between runs: set up at start, closed at
// the end where the person left it.
struct ProgramRun {
    QWidget window;
    std::shared_ptr<test::FakeWindowManager> manager = std::make_shared<test::FakeWindowManager>(&window);

    ProgramRun(const std::shared_ptr<Preferences>& preferences, QList<QRect> screens = {kPrimary})
    {
        // The screens must be in place before setSize runs, because the opening place depends on
        // which of them exist.
        manager->screens = std::move(screens);
        Platform platform;
        platform.os = OperatingSystem::Linux;
        platform.preferences = preferences;
        platform.windowManager = manager;
        WindowsAdapter::setSize(platform);
    }
    void closeAt(const WindowPlacement& placement)
    {
        // The fake manager has to hold the final place before close(), since closing is the moment
        // the place is stored.
        manager->place = placement;
        window.close();
    }
    QRect geometry() const { return QRect(manager->options.position, manager->options.size); }
};

} // namespace

TEST(WindowState, FirstStartIsCentredAtTheDesignedSize)
{
    auto preferences = std::make_shared<MemoryPreferences>();
    for (const char* stored : {"", "{\"x\":10}", "not json"}) {
        // An empty entry skips the write and leaves the key as it is. The preferences outlive each
        // turn of the loop, so a later entry replaces an earlier one.
        if (*stored)
            preferences->setString(prefkeys::kWindowPlacement, QString::fromLatin1(stored));
        ProgramRun run(preferences);
        EXPECT_TRUE(run.manager->options.center) << stored;
        EXPECT_EQ(run.manager->options.size, QSize(900, 660)) << stored;
        EXPECT_EQ(run.manager->options.minimumSize, QSize(900, 660)) << stored;
        EXPECT_TRUE(run.manager->shown && !run.manager->maximized) << stored;
    }
}

TEST(WindowState, TheNextStartOpensWhereTheWindowWasClosed)
{
    struct Case {
        const char* what;
        WindowPlacement closed;
        QList<QRect> closedScreens;
        QList<QRect> nextScreens;
        QRect opened;
    };
    // A window from a lost screen is centred on the remaining one: (1440 - 1200) / 2 = 120 and
    // (900 - 800) / 2 = 50. A size of 1920x1080 is cut to 1440x900, which leaves the offset at 0,
    // 0.
    const Case cases[] = {
        {"moved and resized",
         {QRect(200, 100, 1100, 760), false},
         {kPrimary},
         {kPrimary},
         QRect(200, 100, 1100, 760)},
        {"maximised: shown maximised, restoring to its last size",
         {QRect(300, 40, 1000, 700), true},
         {kPrimary},
         {kPrimary},
         QRect(300, 40, 1000, 700)},
        {"on the second screen, still there",
         {QRect(2000, 100, 1200, 800), false},
         {kPrimary, kRightScreen},
         {kPrimary, kRightScreen},
         QRect(2000, 100, 1200, 800)},
        {"on the second screen, since unplugged",
         {QRect(2000, 100, 1200, 800), false},
         {kPrimary, kRightScreen},
         {kPrimary},
         QRect(120, 50, 1200, 800)},
        {"larger than the screen it now has",
         {QRect(1440, 0, 1920, 1080), false},
         {kPrimary, kRightScreen},
         {kPrimary},
         QRect(0, 0, 1440, 900)},
    };
    for (const Case& c : cases) {
        auto preferences = std::make_shared<MemoryPreferences>();
        // The temporary run is destroyed at the end of this statement, so the first window is gone
        // before the next run starts.
        ProgramRun(preferences, c.closedScreens).closeAt(c.closed);
        ASSERT_TRUE(preferences->contains(prefkeys::kWindowPlacement)) << c.what;

        ProgramRun next(preferences, c.nextScreens);
        EXPECT_FALSE(next.manager->options.center) << c.what;
        EXPECT_EQ(next.geometry(), c.opened) << c.what;
        EXPECT_EQ(next.manager->options.minimumSize, QSize(900, 660)) << c.what;
        EXPECT_EQ(next.manager->maximized, c.closed.maximized) << c.what;
        // A maximised start goes through the manager's maximise instead of its plain show, so just
        // one of the two flags is set.
        EXPECT_EQ(next.manager->shown, !c.closed.maximized) << c.what;
        EXPECT_TRUE(next.manager->focused && next.manager->titleBarHidden) << c.what;
    }
}

TEST(WindowState, EachCloseKeepsTheLatestPlace)
{
    auto preferences = std::make_shared<MemoryPreferences>();
    ProgramRun(preferences).closeAt({QRect(10, 20, 950, 700), true});
    ProgramRun(preferences).closeAt({QRect(400, 150, 1000, 720), false});
    // The second close has to replace the whole record. If the maximised flag of the first close
    // lingered, this run would open maximised.
    ProgramRun third(preferences);
    EXPECT_EQ(third.geometry(), QRect(400, 150, 1000, 720));
    EXPECT_TRUE(third.manager->shown);
    EXPECT_FALSE(third.manager->maximized);
}
