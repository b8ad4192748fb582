// Undo of a run from the history on each volume reached through FUSE, from the journal as the
// next start of the program reads it, and after the share was mounted again: only the items
// that are still what the run moved go back, and nothing that another program put in their
// place is moved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/journalled_run.h"
#include "core/restore.h"
#include "fuse_volumes.h"
#include "journalled_convert.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "scratch_folder.h"

namespace numora {
namespace {

class RunHistoryOnFuseVolume : public FuseVolumeTest {
protected:
    // Gives the item a time of last change long before any test ran, so that a file written or
    // made in its place later differs from it whatever the volume's clock granularity.
    static void makeOld(const std::string& path) {
        const timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }

    void undoTakesBackOnlyWhatTheRunMoved(bool remount) {
        const std::string d = volume().root() + "/d";
        createItems(volume().fixtures(), {"d/", "d/a", "d/b", "d/c", "d/e", "d/f/", "d/f/inside"});
        for (const char* name : {"a", "b", "c", "e", "f/inside", "f"}) {
            makeOld(volume().fixtures() + "/d/" + name);
        }
        const std::vector<std::pair<std::string, std::string>> renames = {
            {"a", "x"}, {"b", "y"}, {"c", "z"}, {"e", "w"}, {"f", "g"}};
        ScratchFolder journalsFolder;
        const JournalFolder journals(journalsFolder.path());
        const std::string runName = convertInFolder(d, renames, journals);
        ASSERT_EQ(listing(d), (std::vector<std::string>{"g/", "g/inside=d/f/inside", "w=d/e",
                                                        "x=d/a", "y=d/b", "z=d/c"}));
        if (remount) {
            volume().remount();
        }

        // Another program, through the mount after the run: y written over (same size), z
        // deleted and made again with the same content, w deleted. x and the folder g (whose
        // content the run did not change) are as the run left them.
        writeWholeFile(d + "/y", "d/B");
        ASSERT_EQ(::unlink((d + "/z").c_str()), 0);
        writeWholeFile(d + "/z", "d/c");
        ASSERT_EQ(::unlink((d + "/w").c_str()), 0);

        // The journal as the next start finds it.
        const std::unique_ptr<JournalFile> run = journals.take(runName);
        RunRecord record;
        JournalState state{};
        ASSERT_TRUE(run != nullptr && run->read(record, state));
        ASSERT_TRUE(record.finished);
        PosixFileSystem disk;
        const std::unique_ptr<JournalFile> undoJournal = journals.newJournal();
        const RestoreResult result = restoreRun(record, PathStyle::Posix, disk, *undoJournal);

        EXPECT_EQ(listing(d), (std::vector<std::string>{"a=d/a", "f/", "f/inside=d/f/inside",
                                                        "y=d/B", "z=d/c"}));
        expectEachFileUnderOneName("after Undo");
        EXPECT_TRUE(result.someLeft);
        std::vector<std::string> left;
        for (const LeftItem& item : result.left) {
            const std::string at = encodeFileName(item.at);
            left.push_back(at.substr(at.rfind('/') + 1) + ":" +
                           std::to_string(static_cast<int>(item.reason)));
        }
        const auto reason = [](LeftItem::Reason r) { return std::to_string(static_cast<int>(r)); };
        EXPECT_EQ(left, (std::vector<std::string>{"y:" + reason(LeftItem::Reason::Replaced),
                                                  "z:" + reason(LeftItem::Reason::Replaced),
                                                  "w:" + reason(LeftItem::Reason::Gone)}));
    }
};

TEST_P(RunHistoryOnFuseVolume, UndoAfterARestartTakesBackOnlyItemsThatAreStillWhatTheRunMoved) {
    undoTakesBackOnlyWhatTheRunMoved(false);
}

TEST_P(RunHistoryOnFuseVolume, UndoAfterARemountTakesBackOnlyItemsThatAreStillWhatTheRunMoved) {
    undoTakesBackOnlyWhatTheRunMoved(true);
}

INSTANTIATE_TEST_SUITE_P(Volumes, RunHistoryOnFuseVolume, ::testing::ValuesIn(allVolumeKinds()),
                         volumeTestName);

}  // namespace
}  // namespace numora
