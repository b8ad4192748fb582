// The tests that need a real X display and window manager, on a screen of 1280 x 1024.
#include "x_session_main.h"

int main(int argc, char** argv) {
    return numora::testing::runTestsOnXSession(argc, argv, "1280x1024x24");
}
