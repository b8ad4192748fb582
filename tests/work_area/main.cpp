// The tests of every window of the program inside the work area of a low screen (1280 x 900),
// run once at 100 % and once at 200 % (QT_SCALE_FACTOR, set by CTest), each run on an X server
// of that size of its own.
#include "x11/x_session_main.h"

int main(int argc, char** argv) {
    return numora::testing::runTestsOnXSession(argc, argv, "1280x900x24");
}
