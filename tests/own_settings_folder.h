// Every window a test makes reads and writes its settings in a folder of that test's own, as
// if the program had been started from there, so no test sees another's settings and none
// writes beside the test program. The user's configuration folder lies there too, so no test
// writes in the real one.
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "environment_value.h"
#include "platform/settings_file.h"

class OwnSettingsFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        folder_ = std::make_unique<QTemporaryDir>();
        configHome_ = std::make_unique<numora::EnvironmentValue>("XDG_CONFIG_HOME");
        configHome_->set(folder_->filePath("config").toStdString());
        numora::setProcessIdentityForTests(
            numora::ProcessIdentity{folder_->filePath("numora").toStdU16String(), u"tester"});
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        numora::setProcessIdentityForTests(std::nullopt);
        configHome_.reset();
        folder_.reset();
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<numora::EnvironmentValue> configHome_;
};
