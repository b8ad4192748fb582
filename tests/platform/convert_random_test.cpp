#include <gtest/gtest.h>

#include "exfat_volume.h"
#include "random_plans.h"

namespace numora {
namespace {

TEST(ConvertOnDisk, RandomPlansLoseNothing) {
    ScratchFolder parent;
    runRandomPlans(parent.path(), NameCase::Heeded, 400, 20261216);
}

TEST_F(ExfatVolumeTest, RandomPlansLoseNothingWhereNamesIgnoreCase) {
    runRandomPlans(root(), NameCase::Ignored, 150, 20261217);
}

}  // namespace
}  // namespace numora
