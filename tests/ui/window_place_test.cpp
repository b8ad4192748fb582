/*
 * Checks the window placement arithmetic against tables of plain rectangles, so no window is
 * opened and no real screen matters. One function under test answers with a top-left point only,
 * the other with a whole rectangle whose size may be cut. Both get the work areas as an argument,
 * and the two-screen layout is shared by both tables. The printers ahead of the tests make a
 * failed comparison readable.
 */
#include "ui/window_place.h"

#include <gtest/gtest.h>

#include <ostream>

// Stays in the global namespace, where QPoint lives: GoogleTest finds PrintTo by
// argument-dependent lookup, and inside numora it would not be found.
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace numora {
namespace {

// One screen of 1280 x 1024 with a panel of 30 pixels at its bottom, and a second screen of
// 1920 x 1080 to its right, a little lower.
const QList<QRect> kTwoScreens{QRect(0, 0, 1280, 994), QRect(1280, 100, 1920, 1080)};

TEST(ReachablePlace, KeepsATitleBarWithinReachAndBringsBackOneOutOfIt) {
    // A place that must change is clamped into one area. Under the panel, y becomes 994 - 400 =
    // 594; far beyond both screens, x is 1280 + 1920 - 480 = 2720 and y is 100 + 1080 - 400 = 780.
    // At x = -400 a strip of 80 pixels remains and the place stays, at -460 only 20 remain and it
    // moves. When the window exceeds the area, its top-left corner wins.
    struct Case {
        const char* what;
        QRect outer;
        int titleBar;
        QPoint place;
    } const cases[] = {
        {"on the first screen", {200, 120, 560, 450}, 22, {200, 120}},
        {"partly off to the left, its bar within reach", {-400, 300, 480, 400}, 22, {-400, 300}},
        {"bottom off the screen, its bar on it", {100, 900, 480, 400}, 22, {100, 900}},
        {"on the second screen", {2000, 500, 480, 400}, 22, {2000, 500}},
        {"bar above the screen", {300, -30, 480, 400}, 22, {300, 0}},
        {"bar cut by the screen's top", {300, -10, 480, 400}, 22, {300, 0}},
        {"frame not yet known: its top row counts", {300, -1, 480, 400}, 0, {300, 0}},
        {"bar under the panel", {300, 990, 480, 400}, 22, {300, 594}},
        {"only a sliver of the bar on the screen", {-460, 300, 480, 400}, 22, {0, 300}},
        {"above the second screen, beside the first", {2000, 50, 480, 400}, 22, {2000, 100}},
        {"far beyond every screen", {32767, 32767, 480, 400}, 22, {2720, 780}},
        {"far before every screen", {-32767, -32767, 480, 400}, 22, {0, 0}},
        {"larger than the screen it comes back to", {-2000, -50, 1500, 1200}, 22, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reachablePlace(c.outer, c.titleBar, kTwoScreens), c.place) << c.what;
    }
}

// With an empty list there is nothing to clamp to, so even a bar above the origin is left alone.
TEST(ReachablePlace, WithoutScreensThePlaceStays) {
    EXPECT_EQ(reachablePlace({-300, -30, 480, 400}, 22, {}), QPoint(-300, -30));
}

TEST(ShownOuter, AWindowLargerThanItsWorkAreaIsMadeToFitAndMovedInside) {
    // 1280 x 900 at 200 %: a work area of 640 x 450 in the window's pixels.
    const QList<QRect> kScaledTwice{QRect(0, 0, 640, 450)};
    // Size is cut per axis before the place is settled: 560 x 625 in 640 x 450 keeps its width and
    // x = 30, since 30 + 560 fits, but gets height 450 and so y = 0. A cut window must lie wholly
    // inside, so x = -400 turns into 0 there, though a fitting window may keep it.
    struct Case {
        const char* what;
        QRect outer;
        QList<QRect> areas;
        QRect shown;
    } const cases[] = {
        {"fits: as reachablePlace puts it",
         {200, 120, 560, 450},
         kTwoScreens,
         {200, 120, 560, 450}},
        {"fits, bar out of reach: brought back",
         {300, -30, 480, 400},
         kTwoScreens,
         {300, 0, 480, 400}},
        {"fits, partly off to the left: stays",
         {-400, 300, 480, 400},
         kTwoScreens,
         {-400, 300, 480, 400}},
        {"taller than the screen at 200 %", {30, 20, 560, 625}, kScaledTwice, {30, 0, 560, 450}},
        {"wider and taller", {100, 100, 1500, 1200}, kScaledTwice, {0, 0, 640, 450}},
        {"wider only, near the right edge", {300, 50, 700, 400}, kScaledTwice, {0, 50, 640, 400}},
        {"too tall and partly off to the left: inside the area",
         {-400, 300, 480, 1200},
         kTwoScreens,
         {0, 0, 480, 994}},
        {"too tall on the second screen: that screen's height",
         {2000, 500, 480, 1400},
         kTwoScreens,
         {2000, 100, 480, 1080}},
        {"too large and out of reach: the nearest area",
         {-2000, -50, 1500, 1200},
         kTwoScreens,
         {0, 0, 1280, 994}},
        {"no work area: as stored", {-300, -30, 480, 900}, {}, {-300, -30, 480, 900}},
    };
    for (const Case& c : cases) {
        // The title bar is 22 pixels in each row; only the rectangle and the areas vary.
        EXPECT_EQ(shownOuter(c.outer, 22, c.areas), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace numora
