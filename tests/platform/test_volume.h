// A volume that the tests mount for their files (a share through FUSE, an NTFS drive): where
// its files are seen through the mount, where the server's own disk holds them, where the
// tests make the files they start from, and how it is mounted again.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace numora {

class TestVolume {
public:
    virtual ~TestVolume() = default;

    // The folder the tests work in, through the mount.
    virtual std::string root() const = 0;

    // The same folder as the server's own disk holds it, whose looks count every name of a
    // file; empty where the mount's own looks do (ntfs-3g).
    virtual std::string serverSide() const = 0;

    // The same folder again, where the tests make the files they start from: root(), unless
    // a file just written through the mount is not yet what a user's files on the share are
    // (a cache that uploads it later), and the server's disk is where they are made instead.
    virtual std::string fixtures() const { return root(); }

    // Unmounts and mounts again, as a user mounts the share anew; root() names the same folder
    // afterwards.
    virtual void remount() = 0;
};

// Fails for each file under `folder` that has more names than one, in the folder or
// elsewhere: its count of names, and any other name under the folder with the same inode.
inline void expectOneNamePerFile(const std::string& folder, const std::string& what) {
    std::map<std::pair<dev_t, ino_t>, std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << what << ": " << path;
        if (!S_ISREG(st.st_mode)) {
            continue;
        }
        EXPECT_EQ(st.st_nlink, 1U) << what << ": " << path << " has " << st.st_nlink << " names";
        const auto [at, fresh] = seen.try_emplace({st.st_dev, st.st_ino}, path);
        EXPECT_TRUE(fresh) << what << ": " << path << " is " << at->second << " as well";
    }
}

}  // namespace numora
