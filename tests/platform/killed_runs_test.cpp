#include "killed_runs.h"
#include "exfat_volume.h"

namespace numora {
namespace {

TEST(KilledRuns, EveryFileIsBackUnderItsNameOnTheTemporaryFoldersDisk) {
    ScratchFolder scratch;
    KilledRuns runs(scratch.path(), "temporary folder", 250, Names::AnyBytes);
    runs.measure();
    runs.killAtChosenMoves();
    runs.killAtRandomInstants(6);
    runs.killAtRandomInstants(6, "convert-ahead");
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
