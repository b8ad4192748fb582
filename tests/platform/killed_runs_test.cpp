#include "killed_runs.h"
#include "exfat_volume.h"

namespace numora {
namespace {

// NUMORA_KILL_BLOCKS (default 250, about 2,750 entries) and NUMORA_KILL_RANDOM (kills at
// random instants per mode, default 6) scale the runs up by hand, as for 20,000 files and 20
// kills.
TEST(KilledRuns, EveryFileIsBackUnderItsNameOnTheTemporaryFoldersDisk) {
    ScratchFolder scratch;
    KilledRuns runs(scratch.path(), "temporary folder",
                    sizeFromEnvironment("NUMORA_KILL_BLOCKS", 250), Names::AnyBytes);
    runs.measure();
    runs.killAtChosenMoves();
    const int random = sizeFromEnvironment("NUMORA_KILL_RANDOM", 6);
    runs.killAtRandomInstants(random);
    runs.killAtRandomInstants(random, "convert-ahead");
    runs.report();
}

TEST_F(ExfatVolumeTest, KilledRunsPutBackWhereNamesIgnoreCase) {
    // exFAT keeps names as UTF-16: it takes no name that is not UTF-8. Through FUSE every look
    // in a folder reads the whole folder, so the list is a third of the size.
    KilledRuns runs(root(), "exFAT", 90, Names::Utf8Only);
    runs.measure();
    runs.killAtChosenMoves();
    // No kills at random instants here: a process killed while exfat-fuse renames for it can
    // leave the rename half made (an empty file under the new name beside the item under the
    // old one), which no journal of the process can know of.
    runs.report();
}

}  // namespace
}  // namespace numora
