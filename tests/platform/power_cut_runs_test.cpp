// Power-cut tests: the kill tests' runs (tests/platform/killed_runs.h) with the files and the
// journal folder on a volume that loses, at the kill, every byte not synced (mode 1), and also
// the renames made since the last sync or a chosen move (mode 2). After the power is back the
// start's recovery must put every file back under its original name with its own contents.
//
// Each cut is a test of its own, on a volume of its own, so that CTest runs them side by side:
// every one makes the files, measures a whole Convert and Undo, and then cuts once.
//
// NUMORA_POWER_CUT_BLOCKS (default 100, about 1,100 entries) and NUMORA_POWER_CUT_RANDOM
// (cuts at random moves per mode, default 4; read when the tests are listed, so set it for
// platform_tests run by hand) scale the runs up by hand, as for 20,000 files and 20 cuts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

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

// One cut: at a chosen point (KilledRuns::chosenPoints()) or at the nth random move.
struct Cut {
    int mode;  // as PowerCut: 1 data lost, 2 data and names lost
    bool random;
    int index;
};

void PrintTo(const Cut& cut, std::ostream* out) {
    *out << "mode " << cut.mode << (cut.random ? ", random move " : ", chosen point ") << cut.index;
}

std::vector<Cut> everyCut() {
    std::vector<Cut> cuts;
    for (const int mode : {1, 2}) {
        for (std::size_t i = 0; i < KilledRuns::chosenPoints().size(); ++i) {
            cuts.push_back({mode, false, static_cast<int>(i)});
        }
        for (int i = 0; i < sizeFromEnvironment("NUMORA_POWER_CUT_RANDOM", 4); ++i) {
            cuts.push_back({mode, true, i});
        }
    }
    return cuts;
}

// "DataLost_ConvertMidFirstPassBeforeAMove", "DataAndNamesLost_RandomMove2".
std::string cutName(const ::testing::TestParamInfo<Cut>& info) {
    const Cut& cut = info.param;
    std::string name = cut.mode == 1 ? "DataLost_" : "DataAndNamesLost_";
    if (cut.random) {
        return name + "RandomMove" + std::to_string(cut.index);
    }
    bool wordStarts = true;
    for (const char c : std::string(KilledRuns::chosenPoints()[cut.index].what)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            wordStarts = true;
        } else {
            name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStarts = false;
        }
    }
    return name;
}

class PowerCutRunsTest : public ::testing::TestWithParam<Cut> {
protected:
    void SetUp() override {
        if (const std::string why = PowerCutVolume::unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
};

TEST_P(PowerCutRunsTest, EveryFileIsBackUnderItsNameAfterTheCut) {
    const Cut cut = GetParam();
    PowerCutVolume volume;
    const std::string files = volume.root() + "/files";
    ASSERT_EQ(::mkdir(files.c_str(), 0755), 0);
    KilledRuns runs(files, "power cut " + std::to_string(cut.mode),
                    sizeFromEnvironment("NUMORA_POWER_CUT_BLOCKS", 100), Names::AnyBytes,
                    volume.root() + "/journals");
    syncAll(files);
    runs.measure();
    runs.cutThePowerAtEachKill(
        {volume.root() + "/.power_cut", cut.mode, [&volume] { volume.remount(); }});
    if (cut.random) {
        runs.cutAtRandomMove(1217 + cut.mode, cut.index);
    } else {
        runs.killAtChosenMove(static_cast<std::size_t>(cut.index));
    }
    runs.report();
}

INSTANTIATE_TEST_SUITE_P(Cuts, PowerCutRunsTest, ::testing::ValuesIn(everyCut()), cutName);

}  // namespace
}  // namespace numora
