/*
 * Checks that the test program's Qt application uses the offscreen platform.
 */
#include <QApplication>

#include <gtest/gtest.h>

TEST(QtApplication, RunsOffscreen) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
