/*
 * Puts seeded random rename plans through Convert, 400 rounds on the temporary folder's disk and
 * 150 on exFAT, then checks from the gathered figures that the awkward situations, such as
 * repeated paths, really came up.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "exfat_volume.h"
#include "random_plans.h"

namespace numora {
namespace {

// The plans must have met what they are meant to try.
void expectVariety(const RandomPlanFigures& figures, const char* disk) {
    // Without this, every check below would fail too and bury the real failure.
    if (figures.plans == 0) {
        return;  // stopped by a failure
    }
    std::cout << disk << ": " << figures << "\n";
    EXPECT_GT(figures.repeatedPaths, 0);
    EXPECT_GT(figures.listedInsideListedFolders, 0);
    EXPECT_GT(figures.vanishedBefore, 0);
    EXPECT_GT(figures.vanishedDuring, 0);
}

TEST(ConvertOnDisk, RandomPlansLoseNothing) {
    ScratchFolder parent;
    RandomPlanFigures figures;
    runRandomPlans(parent.path(), NameCase::Heeded, 400, 20261216, figures);
    expectVariety(figures, "temp folder");
}

TEST_F(ExfatVolumeTest, RandomPlansLoseNothingWhereNamesIgnoreCase) {
    RandomPlanFigures figures;
    runRandomPlans(root(), NameCase::Ignored, 150, 20261217, figures);
    expectVariety(figures, "exFAT");
}

}  // namespace
}  // namespace numora
