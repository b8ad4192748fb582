/*
 * Checks reachablePlace against a table of window rectangles on two fixed screens, then with no
 * screen at all. The table mixes places that must stay, since enough of the title bar shows, with
 * places that must move into a screen's usable area. Only the top left corner is compared.
 */
#include "ui/window_place.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it stays in QPoint's own global
// namespace, outside numora.
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace numora {
namespace {

// One screen of 1280 x 1024 with a panel of 30 pixels at its bottom, and a second screen of
// 1920 x 1080 to its right, a little lower.
const QList<QRect> kTwoScreens{QRect(0, 0, 1280, 994), QRect(1280, 100, 1920, 1080)};

TEST(ReachablePlace, KeepsATitleBarWithinReachAndBringsBackOneOutOfIt) {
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
    // The far corner case gives x = 1280 + 1920 - 480 = 2720 and y = 100 + 1080 - 400 = 780; the
    // bar under the panel gives y = 994 - 400 = 594. A window larger than the screen keeps its top
    // left corner visible.
    for (const Case& c : cases) {
        EXPECT_EQ(reachablePlace(c.outer, c.titleBar, kTwoScreens), c.place) << c.what;
    }
}

TEST(ReachablePlace, WithoutScreensThePlaceStays) {
    EXPECT_EQ(reachablePlace({-300, -30, 480, 400}, 22, {}), QPoint(-300, -30));
}

}  // namespace
}  // namespace numora
