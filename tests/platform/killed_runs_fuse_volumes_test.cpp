// Kill tests on each volume reached through FUSE: a real process converts with its journal and
// is killed at chosen moves of Convert and of Undo, between the link and the unlink of a move
// made by a link, and at random instants (moving one by one, and with the mover); each time
// the next start's recovery must put every file back under its name with its content, under
// that name alone, and leave the files outside the list where they are.
#include "fuse_volumes.h"
#include "killed_runs.h"

namespace numora {
namespace {

class KilledRunsOnFuseVolume : public FuseVolumeTest {};

// NUMORA_FUSE_KILL_BLOCKS (default: the volume's, 20 to 60 blocks of 11 entries) and
// NUMORA_FUSE_KILL_RANDOM (kills at random instants per mode, default 3) scale the runs up by
// hand.
TEST_P(KilledRunsOnFuseVolume, EveryFileIsBackUnderItsNameAlone) {
    KilledRuns runs(volume().root(), traits().name,
                    sizeFromEnvironment("NUMORA_FUSE_KILL_BLOCKS", traits().killBlocks),
                    traits().taken.anyBytes ? Names::AnyBytes : Names::Utf8Only, {},
                    volume().fixtures());
    runs.checkAfterEachRecovery([&](const std::string& what) { expectEachFileUnderOneName(what); });
    runs.measure();
    runs.killAtChosenMoves();
    const int linked = runs.killBetweenLinkAndUnlink();
    if (traits().movesByLink) {
        EXPECT_GT(linked, 0) << "no run was killed between a link and its unlink";
    }
    const int random = sizeFromEnvironment("NUMORA_FUSE_KILL_RANDOM", 3);
    runs.killAtRandomInstants(random);
    runs.killAtRandomInstants(random, "convert-ahead");
    runs.report();
}

INSTANTIATE_TEST_SUITE_P(Volumes, KilledRunsOnFuseVolume, ::testing::ValuesIn(allVolumeKinds()),
                         volumeTestName);

}  // namespace
}  // namespace numora
