// A FUSE file system run in the foreground as a child of the test (sshfs -f, rclone mount,
// ntfs-3g -o no_detach, gvfsd-fuse -f): mounted by starting it, unmounted with fusermount3,
// after which the program ends by itself, and mounted again by starting it anew, as a user
// mounts a share again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "test_processes.h"

namespace numora {

// Why FUSE file systems cannot be mounted here, or empty.
inline std::string fuseUnavailable() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        return "no /dev/fuse";
    }
    if (findTool("fusermount3").empty()) {
        return "fusermount3 is not installed (tools/deps.sh lists its package, fuse3)";
    }
    return {};
}

class FuseMount {
public:
    // `arguments` name the mount point where the program wants it; `logFile` takes what the
    // program prints, over all its mounts.
    FuseMount(std::string name, std::string program, QStringList arguments, std::string mountPoint,
              std::string logFile,
              QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
        : name_(std::move(name)),
          program_(std::move(program)),
          arguments_(std::move(arguments)),
          mountPoint_(std::move(mountPoint)),
          logFile_(std::move(logFile)),
          environment_(std::move(environment)) {
        mount();
    }
    ~FuseMount() {
        try {
            unmount();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    const std::string& mountPoint() const { return mountPoint_; }

    void mount() {
        if (process_) {
            return;
        }
        process_ =
            std::make_unique<ChildProcess>(name_, program_, arguments_, logFile_, environment_);
        process_->waitUntilReady([&] { return isMountPoint(mountPoint_); },
                                 "its mount showed at " + mountPoint_);
    }

    // Unmounts and waits for the program to end. A mount still busy a few seconds on (a file
    // left open) is let go lazily, and that is an error.
    void unmount() {
        if (!process_) {
            return;
        }
        bool done = false;
        std::string said;
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            const ToolRun run = runTool("fusermount3", {"-u", QString::fromStdString(mountPoint_)});
            done = run.exitCode == 0;
            said = run.output;
            if (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (!done) {
            runTool("fusermount3", {"-u", "-z", QString::fromStdString(mountPoint_)});
        }
        const bool ended = process_->waitForEnd(std::chrono::seconds(30));
        const std::string log = process_->log();
        process_.reset();
        if (!done) {
            throw std::runtime_error(name_ + " at " + mountPoint_ +
                                     " could not be unmounted: " + said);
        }
        if (!ended) {
            throw std::runtime_error(name_ + " did not end after its unmount: " + log);
        }
    }

    void remount() {
        unmount();
        mount();
    }

private:
    std::string name_;
    std::string program_;
    QStringList arguments_;
    std::string mountPoint_;
    std::string logFile_;
    QProcessEnvironment environment_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace numora
