// main() for the test executables that need a Qt application object. Tests never need a
// display: without an explicit platform they run on Qt's offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

template <typename App>
int runQtTests(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
