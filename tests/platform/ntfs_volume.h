// An NTFS drive: an image made by mkntfs in the scratch area, mounted by ntfs-3g (the driver
// Debian mounts NTFS drives with) straight from the image file. ntfs-3g's looks tell a file's
// inode number (its record in the volume's file table) and its count of names truly.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuse_mount.h"
#include "scratch_folder.h"
#include "test_processes.h"
#include "test_volume.h"

namespace numora {

class NtfsVolume final : public TestVolume {
public:
    static std::string unavailable() {
        if (::geteuid() != 0) {
            return "mounting an NTFS image with ntfs-3g needs root";
        }
        if (std::string why = fuseUnavailable(); !why.empty()) {
            return why;
        }
        if (const std::string tool = missingTool({"mkntfs", "ntfs-3g"}); !tool.empty()) {
            return tool + " is not installed (tools/deps.sh lists its package, ntfs-3g)";
        }
        return {};
    }

    explicit NtfsVolume(const std::string& scratch)
        : image_(madeImage(scratch + "/ntfs.img")),
          mount_("ntfs-3g", "ntfs-3g",
                 {"-o", "no_detach", QString::fromStdString(image_),
                  QString::fromStdString(madeFolder(scratch + "/ntfs"))},
                 scratch + "/ntfs", scratch + "/ntfs-3g.log") {}

    std::string root() const override { return mount_.mountPoint(); }
    std::string serverSide() const override { return {}; }
    void remount() override { mount_.remount(); }

private:
    // 64 MiB, of which only what is written takes room on the disk.
    static std::string madeImage(const std::string& path) {
        writeWholeFile(path, "");
        std::filesystem::resize_file(path, 64 << 20);
        runToolOrThrow("mkntfs", {"-F", "-Q", "-q", QString::fromStdString(path)});
        return path;
    }

    std::string image_;
    FuseMount mount_;
};

}  // namespace numora
