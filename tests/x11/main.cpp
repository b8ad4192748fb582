// The tests that need a real X display and window manager. Each run starts its own (see
// x_session.h) and fails when it cannot; listing the tests needs none.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "own_settings_folder.h"
#include "x_session.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    numora::testing::XSession session;
    if (!session.ok()) {
        std::fprintf(stderr, "no X session for the tests: %s\n", session.error().c_str());
        return EXIT_FAILURE;
    }
    setenv("DISPLAY", session.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettingsFolder);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
