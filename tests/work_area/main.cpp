// The tests of every window of the program inside the work area of a low screen (1280 x 900),
// run once at 100 % and once at 200 % (QT_SCALE_FACTOR, set by CTest). Each run starts its own
// X server of that size and openbox (see x11/x_session.h) and fails when it cannot.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "own_settings_folder.h"
#include "x11/x_session.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    numora::testing::XSession session("1280x900x24");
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
