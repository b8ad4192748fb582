// The main of a suite that needs a real X display and window manager: each run starts its own
// (see x_session.h) and fails when it cannot; listing the tests needs none.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "own_settings_folder.h"
#include "x_session.h"

namespace numora::testing {

// `screen` as XSession takes it.
inline int runTestsOnXSession(int argc, char** argv, const std::string& screen) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    XSession session(screen);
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

}  // namespace numora::testing
