// Where a dialog opens: over its owner, inside the work area, at every scale.
#include "ui/dialog_place.h"

#include <gtest/gtest.h>

#include <vector>

#include "qt_printers.h"

namespace numora {
namespace {

TEST(DialogPlace, OverTheOwnerAndInsideTheWorkArea) {
    struct Case {
        const char* title;
        QSize wanted;
        QRect owner;
        QRect workArea;
        QRect placed;
    };
    // Margins run left, top, right, bottom. Sizes wanted and placed leave the frame out, and
    // centring ignores it: in the first case x is 100 + (800 - 720) / 2 = 140 and y is 100 + (600
    // - 420) / 2 = 190.
    const QMargins frame(8, 32, 8, 8);
    const std::vector<Case> cases = {
        {"fits: centred over the owner",
         {720, 420},
         {100, 100, 800, 600},
         {0, 0, 1280, 1024},
         {140, 190, 720, 420}},
        {"200 % on 1280 x 1024: narrowed to the work area",
         {720, 420},
         {0, 0, 640, 512},
         {0, 0, 640, 512},
         {8, 46, 624, 420}},
        {"owner at the right edge: moved in, frame and all",
         {720, 420},
         {1000, 100, 600, 400},
         {0, 0, 1280, 1024},
         {552, 90, 720, 420}},
        {"owner above the work area: below the panel",
         {720, 420},
         {100, -300, 800, 400},
         {0, 30, 1280, 994},
         {140, 62, 720, 420}},
    };
    // The frame counts at the work area's edges: the third case centres at x 940, but 1280 - 8 -
    // 720 allows only 552.
    for (const Case& c : cases) {
        EXPECT_EQ(placedOver(c.wanted, frame, c.owner, c.workArea), c.placed) << c.title;
    }
}

}  // namespace
}  // namespace numora
