// A small exFAT volume, mounted through FUSE from an image on a loop device, for tests that
// need a file system whose names ignore case and that offers neither a no-replace rename nor
// hard links. Making it needs root, /dev/fuse, loop devices and the exfatprogs and exfat-fuse
// tools; where any is missing the test is skipped with the reason.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "scratch_folder.h"

namespace numora {

class ExfatVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting an exFAT volume needs root";
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no /dev/fuse";
        }
        if (::access("/dev/loop-control", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no loop devices (/dev/loop-control)";
        }
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"}) {
            if (findTool(tool).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed (tools/deps.sh lists its package)";
            }
        }
        work_ = std::make_unique<ScratchFolder>();
        const std::string image = work_->path() + "/volume.img";
        writeWholeFile(image, "");
        std::filesystem::resize_file(image, 32 << 20);
        QString output;
        ASSERT_EQ(run("mkfs.exfat", {QString::fromStdString(image)}, output), 0)
            << output.toStdString();
        if (run("losetup", {"-f", "--show", QString::fromStdString(image)}, output) != 0) {
            GTEST_SKIP() << "no loop device: " << output.toStdString();
        }
        loopDevice_ = output.trimmed();
        mountPoint_ = work_->path() + "/volume";
        ASSERT_EQ(::mkdir(mountPoint_.c_str(), 0755), 0);
        if (run("mount.exfat-fuse", {loopDevice_, QString::fromStdString(mountPoint_)}, output) !=
            0) {
            GTEST_SKIP() << "cannot mount through FUSE: " << output.toStdString();
        }
        mounted_ = true;
    }

    void TearDown() override {
        QString output;
        if (mounted_) {
            EXPECT_EQ(run("umount", {QString::fromStdString(mountPoint_)}, output), 0)
                << output.toStdString();
        }
        if (!loopDevice_.isEmpty()) {
            EXPECT_EQ(run("losetup", {"-d", loopDevice_}, output), 0) << output.toStdString();
        }
        work_.reset();
    }

    // The volume's root folder.
    const std::string& root() const { return mountPoint_; }

private:
    static QString findTool(const char* name) {
        QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) {
            found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
        }
        return found;
    }

    // Runs a tool to its end; its exit code, or -1 when it could not run.
    static int run(const char* tool, const QStringList& arguments, QString& output) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(findTool(tool), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            output = QString::fromLatin1(tool) + " did not finish";
            return -1;
        }
        output = QString::fromLocal8Bit(process.readAll());
        return process.exitCode();
    }

    std::unique_ptr<ScratchFolder> work_;
    QString loopDevice_;
    std::string mountPoint_;
    bool mounted_ = false;
};

}  // namespace numora
