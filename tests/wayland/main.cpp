// The tests that need a Wayland session: each run starts its own compositor (see
// wayland_session.h) and runs the window on Qt's Wayland platform. Listing the tests needs
// none. Where weston is not installed at all the tests are skipped and say so; a compositor
// that is installed but does not start fails them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "own_settings_folder.h"
#include "wayland_session.h"

namespace {

std::string noCompositor;

}  // namespace

// Read by the tests' fixture: why there is no compositor, empty when there is one.
const std::string& waylandUnavailable() {
    return noCompositor;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    numora::testing::WaylandSession session;
    if (!session.ok()) {
        if (!session.missing()) {
            std::fprintf(stderr, "no Wayland session for the tests: %s\n", session.error().c_str());
            return EXIT_FAILURE;
        }
        noCompositor = "weston is not installed (the test command installs it: tools/deps.sh)";
        // Qt still needs a platform to start on.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        setenv("XDG_RUNTIME_DIR", session.runtimeFolder().c_str(), 1);
        setenv("WAYLAND_DISPLAY", session.socket().c_str(), 1);
        unsetenv("DISPLAY");
        setenv("QT_QPA_PLATFORM", "wayland", 1);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettingsFolder);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
