#include <gtest/gtest.h>

#include "convert_cases.h"
#include "exfat_volume.h"

namespace numora {
namespace {

// Here lookups ignore case, the kernel's no-replace rename is refused and there are no hard
// links, so every move that Convert makes goes through the checked rename.
TEST_F(ExfatVolumeTest, WorkedCasesWhereNamesIgnoreCase) {
    runConvertCases(root(), NameCase::Ignored);
}

}  // namespace
}  // namespace numora
