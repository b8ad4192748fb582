// The move where the file system has neither a no-replace rename nor hard links, raced by
// another program that creates files at the targets while the moves run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "exfat_volume.h"
#include "platform/posix_file_system.h"
#include "scratch_folder.h"

namespace numora {
namespace {

std::string numbered(const std::string& folder, const char* head, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d", head, i);
    return folder + "/" + name;
}

// Each round moves src0000... to dst0000... in order while a racer keeps creating, with an
// exclusive create as a careful program does, the target of the move under way, at a random
// moment of that move: before it, in its middle or after it.
// Every file the racer made must keep the racer's text: a move may find the target taken
// (and is then refused), never replace it.
TEST_F(ExfatVolumeTest, ARacingCreatorIsNeverReplaced) {
    constexpr int kRounds = 10;
    constexpr int kFiles = 300;
    int racerFiles = 0;
    int replaced = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::string folder = root() + "/round" + std::to_string(round);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        for (int i = 0; i < kFiles; ++i) {
            writeWholeFile(numbered(folder, "src", i), "mover");
        }
        std::atomic<int> next{0};
        std::vector<bool> made(kFiles, false);
        std::thread racer([&] {
            std::mt19937 random(static_cast<unsigned>(round));
            std::uniform_int_distribution<int> pause(0, 400);
            for (int i = next.load(); i < kFiles; i = next.load()) {
                std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                const int fd = ::open(numbered(folder, "dst", i).c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd >= 0) {
                    made[static_cast<std::size_t>(i)] = true;
                    EXPECT_EQ(::write(fd, "racer", 5), 5);
                    ::close(fd);
                }
                while (next.load() == i) {
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
            }
        });
        std::vector<bool> moved(kFiles);
        for (int i = 0; i < kFiles; ++i) {
            moved[static_cast<std::size_t>(i)] = posix::moveNoReplace(
                numbered(folder, "src", i).c_str(), numbered(folder, "dst", i).c_str());
            next.store(i + 1);
        }
        racer.join();
        for (int i = 0; i < kFiles; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const std::string target = readWholeFile(numbered(folder, "dst", i));
            if (made[at]) {
                ++racerFiles;
                replaced += target != "racer";
                EXPECT_FALSE(moved[at]) << i;
                EXPECT_EQ(readWholeFile(numbered(folder, "src", i)), "mover") << i;
            } else {
                EXPECT_TRUE(moved[at]) << i;
                EXPECT_EQ(target, "mover") << i;
            }
        }
        // Nothing else is left: no reservation, no hidden file of the FUSE layer.
        EXPECT_EQ(listing(folder).size(),
                  static_cast<std::size_t>(kFiles) +
                      static_cast<std::size_t>(std::count(made.begin(), made.end(), true)));
        std::filesystem::remove_all(folder);  // the volume holds one round at a time
    }
    RecordProperty("racer_files", racerFiles);
    RecordProperty("replaced", replaced);
    std::printf("%d files made by the racer in %d rounds of %d moves, %d replaced\n", racerFiles,
                kRounds, kFiles, replaced);
    EXPECT_EQ(replaced, 0);
}

// A folder is reserved with an empty folder; on exFAT the rename over it takes its place.
TEST_F(ExfatVolumeTest, FoldersAndFilesMoveOverTheirReservation) {
    createItems(root(), {"d/", "d/f", "a", "taken"});
    EXPECT_TRUE(posix::moveNoReplace((root() + "/d").c_str(), (root() + "/e").c_str()));
    EXPECT_TRUE(posix::moveNoReplace((root() + "/a").c_str(), (root() + "/b").c_str()));
    EXPECT_FALSE(posix::moveNoReplace((root() + "/b").c_str(), (root() + "/TAKEN").c_str()));
    EXPECT_FALSE(posix::moveNoReplace((root() + "/b").c_str(), (root() + "/x/y").c_str()));
    EXPECT_EQ(listing(root()), (std::vector<std::string>{"b=a", "e/", "e/f=d/f", "taken=taken"}));
}

}  // namespace
}  // namespace numora
