/*
 * Checks that the application icon offers a list of square sizes from 16 to 256 pixels.
 */
#include "ui/application_icon.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(ApplicationIcon, ComesInEverySizeFromTheMenuToTheDesktop) {
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        // QIcon may return a smaller pixmap than requested.
        EXPECT_EQ(icon.pixmap(side).size(), QSize(side, side)) << side;
    }
}

}  // namespace
}  // namespace numora
