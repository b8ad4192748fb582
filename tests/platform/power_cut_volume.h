// A folder mounted through FUSE by tests/powercut/power_cut_fs.py, which keeps every byte
// written to a file in memory until that file is synced and "cuts the power" on command: for
// tests of what the program's files and names look like after a power cut.
//
//   PowerCutVolume volume;              // mounted at volume.root(), over volume.disk()
//   ... a process writes and renames under volume.root() ...
//   volume.mark();                      // names made from here on may be lost ...
//   volume.cut(PowerCut::DataAndNames); // ... and now are, with every unsynced byte
//   ... kill the process: every call on the volume fails with EIO from the cut on ...
//   volume.remount();                   // the disk as the power came back
//
// volume.disk() is the backing folder: at every instant it holds what a cut of
// PowerCut::Data would leave. Mounting needs /dev/fuse, fusermount and python3-fusepy;
// PowerCutVolume::unavailable() says which is missing, and PowerCutVolumeTest skips its tests
// then. A failed step throws std::runtime_error, which fails the test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "scratch_folder.h"

namespace numora {

enum class PowerCut {
    Data = 1,          // every byte not synced is lost; the names stay as they are
    DataAndNames = 2,  // and the name operations after the chosen point are undone
};

class PowerCutVolume {
public:
    // Why a volume cannot be mounted here, or empty when it can.
    static std::string unavailable() {
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            return "no /dev/fuse to mount a power-cut volume on";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("fusermount")).isEmpty()) {
            return "fusermount is not installed (tools/deps.sh lists its package)";
        }
        if (QProcess::execute(QString::fromLatin1(kPython),
                              {QStringLiteral("-c"), QStringLiteral("import fusepy")}) != 0) {
            return "python3-fusepy is not installed (tools/deps.sh lists it)";
        }
        return {};
    }

    PowerCutVolume() : root_(work_.path() + "/volume"), disk_(work_.path() + "/disk") {
        if (::mkdir(root_.c_str(), 0755) != 0 || ::mkdir(disk_.c_str(), 0755) != 0) {
            throw std::runtime_error("cannot make the folders of a power-cut volume");
        }
        mount();
    }
    ~PowerCutVolume() {
        try {
            unmount();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    PowerCutVolume(const PowerCutVolume&) = delete;
    PowerCutVolume& operator=(const PowerCutVolume&) = delete;

    // The mount point, and the backing folder under it (not to be written while mounted).
    const std::string& root() const { return root_; }
    const std::string& disk() const { return disk_; }

    // Remembers how many name operations (create, mkdir, symlink, link, rename, unlink, rmdir)
    // have been made: a cut of PowerCut::DataAndNames undoes those made after this point.
    void mark() { command("mark"); }

    // Cuts the power. With PowerCut::DataAndNames the name operations after the mark are undone
    // (or, when `keep` is given, all but the first `keep` made since the mount); never those
    // that a sync of any file or folder has committed.
    void cut(PowerCut mode, std::optional<long> keep = std::nullopt) {
        command("cut " + std::to_string(static_cast<int>(mode)) +
                (keep ? " " + std::to_string(*keep) : std::string()));
    }

    // The name operations made since the mount, and how many of them are committed.
    long operations() { return status("operations"); }
    long committed() { return status("committed"); }

    // Unmounts (lazily where the volume is still busy); nothing when it is not mounted.
    // Without a cut before, what was written is kept, as at a shutdown.
    void unmount() {
        if (!fs_) {
            return;
        }
        if (fusermount({"-u"}) != 0 && fusermount({"-u", "-z"}) != 0) {
            throw std::runtime_error("cannot unmount the power-cut volume");
        }
        if (!fs_->waitForFinished(20'000)) {
            fs_->kill();
            fs_->waitForFinished();
        }
        fs_.reset();
    }

    // Mounts the volume again over the same disk, as the computer starts after a cut.
    void remount() {
        unmount();
        mount();
    }

private:
    static constexpr const char* kPython = "/usr/bin/python3";

    void mount() {
        struct stat before {};
        if (::stat(root_.c_str(), &before) != 0) {
            throw std::runtime_error("no mount point " + root_);
        }
        fs_.emplace();
        fs_->setProcessChannelMode(QProcess::ForwardedChannels);
        fs_->start(QString::fromLatin1(kPython),
                   {QStringLiteral(NUMORA_POWER_CUT_FS), QString::fromStdString(disk_),
                    QString::fromStdString(root_)});
        if (!fs_->waitForStarted()) {
            fs_.reset();
            throw std::runtime_error("power_cut_fs.py did not start");
        }
        // Mounted once the mount point is another device.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        struct stat now = before;
        while (now.st_dev == before.st_dev) {
            if (fs_->state() != QProcess::Running || std::chrono::steady_clock::now() > deadline) {
                fs_->kill();
                fs_->waitForFinished();
                fs_.reset();
                throw std::runtime_error("the power-cut volume did not come up");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::stat(root_.c_str(), &now);
        }
    }

    int fusermount(std::initializer_list<const char*> options) const {
        QStringList arguments;
        for (const char* option : options) {
            arguments << QString::fromLatin1(option);
        }
        return QProcess::execute(QStringLiteral("fusermount"),
                                 arguments << QString::fromStdString(root_));
    }

    std::string control() const { return root_ + "/.power_cut"; }

    void command(const std::string& text) {
        const int fd = ::open(control().c_str(), O_WRONLY);
        const bool done =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) {
            ::close(fd);
        }
        if (!done) {
            throw std::runtime_error("the power-cut volume refused \"" + text + "\"");
        }
    }

    // A number of the control file's line "operations N committed C mark M cut K".
    long status(const std::string& name) const {
        const std::string line = readWholeFile(control());
        const auto at = line.find(name + " ");
        if (at == std::string::npos) {
            throw std::runtime_error("the power-cut volume's status has no " + name);
        }
        return std::stol(line.substr(at + name.size() + 1));
    }

    ScratchFolder work_;
    std::string root_;
    std::string disk_;
    std::optional<QProcess> fs_;
};

// Tests on a power-cut volume, mounted for each test at volume().root(); skipped where FUSE
// is missing.
class PowerCutVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = PowerCutVolume::unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        volume_.emplace();
    }
    void TearDown() override { volume_.reset(); }

    PowerCutVolume& volume() { return *volume_; }

private:
    std::optional<PowerCutVolume> volume_;
};

}  // namespace numora
