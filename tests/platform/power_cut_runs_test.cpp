// Power-cut tests: the kill tests' runs (tests/platform/killed_runs.h) with the files and the
// journal folder on a volume that loses, at the kill, every byte not synced (mode 1), and also
// the renames made since the last sync or a chosen move (mode 2). After the power is back the
// start's recovery must put every file back under its original name with its own contents.
//
// NUMORA_POWER_CUT_BLOCKS (default 100, about 1,100 entries) and NUMORA_POWER_CUT_RANDOM
// (cuts at random moves per mode, default 4) scale the runs up by hand, as for 20,000 files
// and 20 cuts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <string>

#include "killed_runs.h"
#include "power_cut_volume.h"

namespace numora {
namespace {

// Every file and folder under `root` synced: the user's files were on the disk long before the
// run, and a cut must not take their contents.
void syncAll(const std::string& root) {
    ::nftw(
        root.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) {
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
            return 0;
        },
        16, FTW_PHYS);
}

class PowerCutRunsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (const std::string why = PowerCutVolume::unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
};

TEST_P(PowerCutRunsTest, EveryFileIsBackUnderItsNameAfterACutAtEachPoint) {
    const int mode = GetParam();
    PowerCutVolume volume;
    const std::string files = volume.root() + "/files";
    ASSERT_EQ(::mkdir(files.c_str(), 0755), 0);
    KilledRuns runs(files, "power cut " + std::to_string(mode),
                    sizeFromEnvironment("NUMORA_POWER_CUT_BLOCKS", 100), Names::AnyBytes,
                    volume.root() + "/journals");
    syncAll(files);
    runs.measure();
    runs.cutThePowerAtEachKill(
        {volume.root() + "/.power_cut", mode, [&volume] { volume.remount(); }});
    runs.killAtChosenMoves();
    runs.cutAtRandomMoves(sizeFromEnvironment("NUMORA_POWER_CUT_RANDOM", 4), 1217 + mode);
    runs.report();
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutRunsTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("DataLost")
                                                    : std::string("DataAndNamesLost");
                         });

}  // namespace
}  // namespace numora
