#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "platform/settings_file.h"
#include "qt_test_main.h"

namespace {

// Every window a test makes reads and writes its settings in a folder of that test's own, as
// if the program had been started from there, so no test sees another's settings and none
// writes beside the test program. Its journals go to a state folder of the test's own too.
class OwnSettingsFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        numora::setProcessIdentityForTests(
            numora::ProcessIdentity{folder_->filePath("numora").toStdU16String(), u"tester"});
        setenv("XDG_STATE_HOME", folder_->filePath("state").toLocal8Bit().constData(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        numora::setProcessIdentityForTests(std::nullopt);
        unsetenv("XDG_STATE_HOME");
        folder_.reset();
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnSettingsFolder);
    return runQtTests<QApplication>(argc, argv);
}
