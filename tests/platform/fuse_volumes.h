// The volumes that users keep files on and reach through FUSE, as one table for tests whose
// body is the same on each: sshfs, an rclone mount (sftp), NTFS through ntfs-3g, and GVfs's
// smb:// and sftp://. Each test gets a volume of its own, with its own servers, on fresh
// folders; where the machine cannot give one (not root, no /dev/fuse, a tool missing) the test
// is skipped with the reason, and where it should but does not the test fails with what the
// programs said.
//
// What these file systems are like, as seen here (Debian 12), for the tests that meet it:
// - sshfs: no no-replace rename (EINVAL; EEXIST where the target is known to exist). link()
//   works on the server, but the new name gets an inode number of its own, and each name
//   shows one link; a rename keeps the number. The numbers are the mount's own, given out
//   as names are looked up, not the server's.
// - rclone: no no-replace rename; link() answers EIO; a folder is not renamed over an empty
//   one (EEXIST); no symbolic links (EIO); see RcloneVolume for its cache.
// - ntfs-3g: no no-replace rename; real hard links (one inode number, both names counted);
//   names heed case; a name that is not UTF-8 is refused (EILSEQ).
// - GVfs: the no-replace rename works; link() answers EPERM; no symbolic links; the inode
//   numbers are made per path, so that over smb, where names ignore case, one file shows two
//   numbers under two spellings of its name. Over smb a name that is not UTF-8 is refused.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert_cases.h"
#include "gvfs_volumes.h"
#include "ntfs_volume.h"
#include "scratch_folder.h"
#include "ssh_volumes.h"
#include "test_volume.h"

namespace numora {

enum class VolumeKind { Sshfs, Rclone, Ntfs, GvfsSmb, GvfsSftp };

struct VolumeTraits {
    const char* name;  // in the tests' names
    NameCase names;
    NamesTaken taken;
    // Whether a move there may be made by a link and an unlink (link() works, the no-replace
    // rename does not).
    bool movesByLink;
    // The size of the kill tests' list, in blocks of 11 entries: each look and move is a round
    // trip to a server or to the FUSE daemon, so that each volume's kill test takes a minute
    // or two (GVfs makes the most trips; rclone lists the whole folder again for a look, see
    // RcloneVolume).
    int killBlocks;
};

inline VolumeTraits traitsOf(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Sshfs:
            return {"sshfs", NameCase::Heeded, {true, true}, true, 40};
        case VolumeKind::Rclone:
            return {"rclone", NameCase::Heeded, {false, true}, false, 10};
        case VolumeKind::Ntfs:
            return {"ntfs3g", NameCase::Heeded, {true, false}, true, 60};
        case VolumeKind::GvfsSmb:
            return {"gvfs_smb", NameCase::Ignored, {false, false}, false, 20};
        case VolumeKind::GvfsSftp:
            return {"gvfs_sftp", NameCase::Heeded, {false, true}, false, 20};
    }
    throw std::logic_error("no such kind of volume");
}

inline void PrintTo(VolumeKind kind, std::ostream* out) {
    *out << traitsOf(kind).name;
}

inline const std::vector<VolumeKind>& allVolumeKinds() {
    static const std::vector<VolumeKind> kinds = {VolumeKind::Sshfs, VolumeKind::Rclone,
                                                  VolumeKind::Ntfs, VolumeKind::GvfsSmb,
                                                  VolumeKind::GvfsSftp};
    return kinds;
}

inline std::string volumeUnavailable(VolumeKind kind) {
    switch (kind) {
        case VolumeKind::Sshfs:
            return SshfsVolume::unavailable();
        case VolumeKind::Rclone:
            return RcloneVolume::unavailable();
        case VolumeKind::Ntfs:
            return NtfsVolume::unavailable();
        case VolumeKind::GvfsSmb:
            return GvfsSmbVolume::unavailable();
        case VolumeKind::GvfsSftp:
            return GvfsSftpVolume::unavailable();
    }
    return "no such kind of volume";
}

inline std::unique_ptr<TestVolume> makeVolume(VolumeKind kind, const std::string& scratch) {
    switch (kind) {
        case VolumeKind::Sshfs:
            return std::make_unique<SshfsVolume>(scratch);
        case VolumeKind::Rclone:
            return std::make_unique<RcloneVolume>(scratch);
        case VolumeKind::Ntfs:
            return std::make_unique<NtfsVolume>(scratch);
        case VolumeKind::GvfsSmb:
            return std::make_unique<GvfsSmbVolume>(scratch);
        case VolumeKind::GvfsSftp:
            return std::make_unique<GvfsSftpVolume>(scratch);
    }
    throw std::logic_error("no such kind of volume");
}

// Tests over every kind of volume, each mounted for the test at volume().root().
class FuseVolumeTest : public ::testing::TestWithParam<VolumeKind> {
protected:
    void SetUp() override {
        if (const std::string why = volumeUnavailable(GetParam()); !why.empty()) {
            GTEST_SKIP() << why;
        }
        try {
            volume_ = makeVolume(GetParam(), scratch_.path());
        } catch (const std::exception& error) {
            FAIL() << traits().name << " could not be mounted: " << error.what();
        }
    }
    void TearDown() override { volume_.reset(); }

    TestVolume& volume() { return *volume_; }
    VolumeTraits traits() const { return traitsOf(GetParam()); }

    // Fails for any file left under two names: on the server's disk where there is one, else
    // through the mount.
    void expectEachFileUnderOneName(const std::string& what) {
        const std::string serverSide = volume_->serverSide();
        expectOneNamePerFile(serverSide.empty() ? volume_->root() : serverSide, what);
    }

private:
    ScratchFolder scratch_;
    std::unique_ptr<TestVolume> volume_;
};

inline std::string volumeTestName(const ::testing::TestParamInfo<VolumeKind>& info) {
    return traitsOf(info.param).name;
}

}  // namespace numora
