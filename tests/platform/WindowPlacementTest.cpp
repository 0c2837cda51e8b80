/*
 * Checks that a window placement survives the trip through JSON, that unusable texts are turned
 * down, and that fitOnScreens puts a saved rectangle onto the screens now present. The fitting
 * cases are a table of saved rectangle, screen list and expected result, run in one loop.
 */
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(WindowPlacement, JsonRoundTripAndUnusableTexts)
{
    // The second placement has negative coordinates, as on a screen left of or above the primary
    // one, and must keep them.
    for (const WindowPlacement& placement : {WindowPlacement{QRect(120, 80, 1000, 700), false},
                                             WindowPlacement{QRect(-1500, -20, 900, 660), true}})
        EXPECT_EQ(WindowPlacement::fromJson(placement.toJson()), placement);

    // Besides text that is no JSON object, this covers a missing height, a number given as a
    // string, and a zero or negative size.
    for (const char* text :
         {"", "not json", "[]", "{}", R"({"x":1,"y":2,"width":900})",
          R"({"x":"1","y":2,"width":900,"height":660})", R"({"x":1,"y":2,"width":0,"height":660})",
          R"({"x":1,"y":2,"width":900,"height":-5})"})
        EXPECT_FALSE(WindowPlacement::fromJson(QString::fromLatin1(text))) << text;
}

TEST(WindowPlacement, FitsOnTheScreensThereAreNow)
{
    const QSize minimum(900, 660);
    const QRect primary(0, 0, 1440, 900);
    const QRect right(1440, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 600);
    struct Case {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect fitted;
    };
    // Centring halves the free room: 1200x800 on 1440x900 gives x = (1440 - 1200) / 2 = 120 and y
    // = (900 - 800) / 2 = 50. Moving back on shifts just as far as needed: width 900 ends at the
    // right edge with x = 1440 - 900 = 540. On the 600-high screen the height stops at the minimum
    // 660, and y is 0 rather than 600 - 660 = -60, so the top of the window stays reachable.
    const Case cases[] = {
        {"wholly on its screen: unchanged", QRect(100, 50, 1000, 700), {primary}, QRect(100, 50, 1000, 700)},
        {"on the second screen: unchanged",
         QRect(2000, 100, 1200, 800),
         {primary, right},
         QRect(2000, 100, 1200, 800)},
        {"second screen unplugged: centred on the primary",
         QRect(2000, 100, 1200, 800),
         {primary},
         QRect(120, 50, 1200, 800)},
        {"far off every screen: centred on the primary",
         QRect(-5000, -5000, 900, 660),
         {primary, right},
         QRect(270, 120, 900, 660)},
        {"hanging over the right edge: moved back on",
         QRect(1000, 100, 900, 660),
         {primary},
         QRect(540, 100, 900, 660)},
        {"above the top: moved down", QRect(200, -300, 900, 660), {primary}, QRect(200, 0, 900, 660)},
        {"mostly on the second screen: moved wholly onto it",
         QRect(1300, 500, 1000, 700),
         {primary, right},
         QRect(1440, 380, 1000, 700)},
        {"larger than the screen: shrunk to it", QRect(0, 0, 2500, 1600), {primary}, QRect(0, 0, 1440, 900)},
        {"smaller than the minimum: the minimum",
         QRect(10, 10, 300, 200),
         {primary},
         QRect(10, 10, 900, 660)},
        {"a screen lower than the minimum: shrunk to the minimum, at its top",
         QRect(100, 100, 1000, 700),
         {small},
         QRect(24, 0, 1000, 660)},
        {"no screen known: as saved", QRect(5, 6, 1000, 700), {}, QRect(5, 6, 1000, 700)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitOnScreens(c.saved, c.screens, minimum), c.fitted) << c.what;
}
