/*
 * Registers a settings-folder listener, which GoogleTest then owns, before running the tests.
 */
#include <QApplication>

#include "own_settings_folder.h"
#include "qt_test_main.h"

int main(int argc, char** argv) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettingsFolder);
    return runQtTests<QApplication>(argc, argv);
}
