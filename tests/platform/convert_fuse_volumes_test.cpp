// The worked cases of Convert (chains, swaps, cycles, a change of case alone, parked and
// refused items) on each volume reached through FUSE: moved one by one, and as the window
// moves them, by the mover from the folders' readings.
#include "convert_cases.h"
#include "fuse_volumes.h"

namespace numora {
namespace {

class ConvertOnFuseVolume : public FuseVolumeTest {};

TEST_P(ConvertOnFuseVolume, WorkedCases) {
    runConvertCases(volume().root(), traits().names, makePosixFileSystem, traits().taken,
                    volume().fixtures());
}

TEST_P(ConvertOnFuseVolume, WorkedCasesWithTheMover) {
    runConvertCases(volume().root(), traits().names, makeMovingFolderListingFileSystem,
                    traits().taken, volume().fixtures());
}

INSTANTIATE_TEST_SUITE_P(Volumes, ConvertOnFuseVolume, ::testing::ValuesIn(allVolumeKinds()),
                         volumeTestName);

}  // namespace
}  // namespace numora
