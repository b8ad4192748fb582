#include "platform/mounted_address.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// GIO maps a file address of this machine itself: the path's bytes come back as they are on
// disk, a byte that is not UTF-8 included.
TEST(MountedAddressPath, GioGivesTheLocalPathOfAFileAddress) {
    EXPECT_EQ(mountedAddressPath("file:///tmp/a%20b.jpg"), "/tmp/a b.jpg");
    EXPECT_EQ(mountedAddressPath("file:///tmp/x%FFy.jpg"), "/tmp/x\xFFy.jpg");
    EXPECT_EQ(mountedAddressPath("file:///tmp/%E5%86%99.jpg"), "/tmp/\xE5\x86\x99.jpg");
}

}  // namespace
}  // namespace numora
