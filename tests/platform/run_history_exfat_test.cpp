// Undo of a run from the history on a file system whose inode numbers do not last (exFAT
// through FUSE): the journal describes each item (kind, size, time of last change), and only
// the items that are still what the run moved go back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/journalled_run.h"
#include "core/restore.h"
#include "exfat_volume.h"
#include "journalled_convert.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "scratch_folder.h"

namespace numora {
namespace {

// Gives the item a time of last change long before any test ran, so that a file written or
// made in its place later differs from it whatever the volume's clock granularity.
void makeOld(const std::string& path) {
    const timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(ExfatVolumeTest, UndoTakesBackOnlyItemsThatAreStillWhatTheRunMoved) {
    const std::string d = root() + "/d";
    createItems(root(), {"d/", "d/a", "d/b", "d/c", "d/e", "d/f/", "d/f/inside"});
    for (const char* name : {"a", "b", "c", "e", "f/inside", "f"}) {
        makeOld(d + "/" + name);
    }
    const std::vector<std::pair<std::string, std::string>> renames = {
        {"a", "x"}, {"b", "y"}, {"c", "z"}, {"e", "w"}, {"f", "g"}};
    ScratchFolder journalsFolder;
    const JournalFolder journals(journalsFolder.path());
    const std::string runName = convertInFolder(d, renames, journals);
    ASSERT_EQ(listing(d), (std::vector<std::string>{"g/", "g/inside=d/f/inside", "w=d/e", "x=d/a",
                                                    "y=d/b", "z=d/c"}));

    // Another program, after the run: y written over (same size), z deleted and made again with
    // the same content, w deleted. x and the folder g (whose content the run did not change)
    // are as the run left them.
    writeWholeFile(d + "/y", "d/B");
    ASSERT_EQ(::unlink((d + "/z").c_str()), 0);
    writeWholeFile(d + "/z", "d/c");
    ASSERT_EQ(::unlink((d + "/w").c_str()), 0);

    const std::unique_ptr<JournalFile> run = journals.take(runName);
    RunRecord record;
    JournalState state{};
    ASSERT_TRUE(run != nullptr && run->read(record, state));
    ASSERT_TRUE(record.finished);
    PosixFileSystem disk;
    ASSERT_FALSE(disk.keepsIdentities(decodeFileName(d)));  // else this tests something else
    const std::unique_ptr<JournalFile> undoJournal = journals.newJournal();
    const RestoreResult result = restoreRun(record, PathStyle::Posix, disk, *undoJournal);

    EXPECT_EQ(listing(d),
              (std::vector<std::string>{"a=d/a", "f/", "f/inside=d/f/inside", "y=d/B", "z=d/c"}));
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

}  // namespace
}  // namespace numora
