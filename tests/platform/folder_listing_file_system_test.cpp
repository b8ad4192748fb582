#include "platform/folder_listing_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "convert_cases.h"
#include "core/journalled_run.h"
#include "exfat_volume.h"
#include "platform/journal_file.h"
#include "random_plans.h"

namespace numora {
namespace {

// The worked cases and the random plans give exactly the outcomes they give over the plain
// file system, with every folder read (however few of its items are listed).
TEST(FolderListingFileSystem, WorkedCasesWhereNamesHeedCase) {
    ScratchFolder parent;
    runConvertCases(parent.path(), NameCase::Heeded, makeFolderListingFileSystem);
}

TEST(FolderListingFileSystem, RandomPlansAnswerAsOverThePlainFileSystem) {
    ScratchFolder parent;
    expectSameAnswers(parent.path(), NameCase::Heeded, 300, 20261218);
}

TEST_F(ExfatVolumeTest, FolderListingWorkedCasesWhereNamesIgnoreCase) {
    runConvertCases(root(), NameCase::Ignored, makeFolderListingFileSystem);
}

TEST_F(ExfatVolumeTest, FolderListingRandomPlansAnswerAsOverThePlainFileSystem) {
    expectSameAnswers(root(), NameCase::Ignored, 120, 20261219);
}

EntryList listOf(const std::string& root, const std::vector<std::string>& names) {
    EntryList list;
    for (const std::string& name : names) {
        list.appendPath(decodeFileName(root + "/" + name));
    }
    list.AddListItems(0);
    return list;
}

// What a look at an item gives (links not followed); with its description where `described`.
ItemIdentity lookedAt(const std::string& path, bool described = false) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    ItemIdentity item{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (described) {
        posix::describe(item, st.st_mode, static_cast<std::uint64_t>(st.st_size),
                        posix::nanoseconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
    }
    return item;
}

// The readings give a file's identity as a look at it would, whatever order the folder lists
// its names in; a folder (which may be a mount point) and a link are left to a look. Convert's
// journal takes them into its plan.
// `inodesKnown`: whether the file system's readings are trusted for inode numbers; `links`:
// whether it has symbolic links.
void expectIdentitiesAsLooksGiveThem(const std::string& root, bool inodesKnown, bool links) {
    std::vector<std::string> names;
    for (int i = 40; i > 0; --i) {  // made in the reverse of byte order
        names.push_back("f" + std::to_string(i));
    }
    createItems(root, names);
    createItems(root, {"d/", "unlisted"});
    names.push_back("d");
    if (links) {
        createItems(root, {"link->unlisted"});
        names.push_back("link");
    }
    const EntryList listed = listOf(root, names);
    FolderListingFileSystem fileSystem(listed, FolderListingFileSystem::Reading::Always);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const bool file = name != "d" && name != "link";
        ItemIdentity known;
        ASSERT_EQ(fileSystem.knownIdentity(root + "/" + name, known), inodesKnown && file);
        if (inodesKnown && file) {
            EXPECT_EQ(known, lookedAt(root + "/" + name));
        }
    }

    // The journal's plan, from the list as a Convert makes it.
    EntryList list = listOf(root, names);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list.setNewName(i, u"n" + list.presentName(i));
    }
    ScratchFolder journals;
    JournalFile journal(journals.path());
    {
        FolderListingFileSystem reading(list, FolderListingFileSystem::Reading::Always);
        journal.takeIdentitiesFrom(&reading);
        const ConvertResult result = convertPathsWithJournal(list, reading, journal, noProgress());
        journal.takeIdentitiesFrom(nullptr);
        ASSERT_EQ(result.changedRows.size(), list.size());
    }
    RunRecord record;
    JournalState state;
    ASSERT_TRUE(journal.read(record, state));
    ASSERT_EQ(record.plan.size(), list.size());
    for (const PlannedMove& move : record.plan) {
        SCOPED_TRACE(encodeFileName(move.path));
        // Where the numbers do not last, the plan describes each item too.
        EXPECT_EQ(move.identity, lookedAt(encodeFileName(move.target), !inodesKnown));
    }
}

TEST(FolderListingFileSystem, ReadingsGiveFilesIdentitiesAsLooksDo) {
    ScratchFolder folder;
    expectIdentitiesAsLooksGiveThem(folder.path(), true, true);
}

// exFAT through FUSE: the readings' numbers are not trusted; every identity is looked at.
TEST_F(ExfatVolumeTest, FolderListingLeavesIdentitiesToLooks) {
    expectIdentitiesAsLooksGiveThem(root(), false, false);
}

// The reading answers only for files and folders; a link is looked at, and a dangling one
// does not exist. A name the reading lacks is looked at too: here it came after the reading.
TEST(FolderListingFileSystem, LinksAndLateComersAreLookedAt) {
    ScratchFolder folder;
    createItems(folder.path(), {"d/", "f", "good->f", "dangling->nothing"});
    const std::string root = folder.path() + "/";
    const EntryList list = listOf(folder.path(), {"d", "f", "good", "dangling", "late"});
    FolderListingFileSystem fileSystem(list, FolderListingFileSystem::Reading::Always);
    EXPECT_TRUE(fileSystem.exists(decodeFileName(root + "d")));
    EXPECT_EQ(fileSystem.foldersRead(), 1u);
    createItems(folder.path(), {"late"});
    ASSERT_EQ(::unlink((root + "f").c_str()), 0);
    // f is gone behind the reading's back, and good dangles now.
    EXPECT_TRUE(fileSystem.exists(decodeFileName(root + "f")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "good")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "dangling")));
    EXPECT_TRUE(fileSystem.exists(decodeFileName(root + "late")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "nothing")));
    // A refused move corrects the reading: f is looked at from then on.
    EXPECT_FALSE(fileSystem.moveNoReplace(decodeFileName(root + "f"), decodeFileName(root + "g")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "f")));
}

// Moves keep the reading true, for the moved name and for folders inside a moved folder.
TEST(FolderListingFileSystem, MovesKeepTheReadingTrue) {
    ScratchFolder folder;
    createItems(folder.path(), {"d/", "d/f", "a"});
    const std::string root = folder.path() + "/";
    const EntryList list = listOf(folder.path(), {"a", "d", "d/f"});
    FolderListingFileSystem fileSystem(list, FolderListingFileSystem::Reading::Always);
    ASSERT_TRUE(fileSystem.exists(decodeFileName(root + "d/f")));
    ASSERT_TRUE(fileSystem.moveNoReplace(decodeFileName(root + "a"), decodeFileName(root + "b")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "a")));
    EXPECT_TRUE(fileSystem.exists(decodeFileName(root + "b")));
    ASSERT_TRUE(fileSystem.moveNoReplace(decodeFileName(root + "d"), decodeFileName(root + "e")));
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "d/f")));
    EXPECT_TRUE(fileSystem.exists(decodeFileName(root + "e/f")));
    // A folder made where the moved one stood is a new folder, looked at afresh.
    createItems(folder.path(), {"d/"});
    EXPECT_FALSE(fileSystem.exists(decodeFileName(root + "d/f")));
}

// In a folder that can be listed but not searched every look fails with "access denied",
// which counts as existing: such a folder is not read. (Root searches every folder.)
TEST(FolderListingFileSystem, FolderThatCannotBeSearchedIsNotRead) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may search every folder";
    }
    ScratchFolder folder;
    createItems(folder.path(), {"d/", "d/f"});
    const std::string d = folder.path() + "/d";
    const EntryList list = listOf(folder.path(), {"d/f"});
    ASSERT_EQ(::chmod(d.c_str(), 0644), 0);
    FolderListingFileSystem fileSystem(list, FolderListingFileSystem::Reading::Always);
    EXPECT_TRUE(fileSystem.exists(decodeFileName(d + "/other")));
    EXPECT_EQ(fileSystem.foldersRead(), 0u);
    ::chmod(d.c_str(), 0755);
}

// By the automatic rule a folder is read when the list holds many of its items, and not when
// it holds a few items of a large folder.
TEST(FolderListingFileSystem, ReadsWhereTheListHoldsMuchOfAFolder) {
    ScratchFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.push_back("file_" + std::to_string(i));
    }
    createItems(folder.path(), names);
    const std::string root = folder.path() + "/";
    struct Case {
        std::size_t listed;
        std::size_t expectedReads;
    };
    for (const Case c : {Case{2000, 1}, Case{1000, 1}, Case{20, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.listed);
        const EntryList list = listOf(
            folder.path(), std::vector<std::string>(names.begin(), names.begin() + c.listed));
        FolderListingFileSystem fileSystem(list);
        for (std::size_t i = 0; i < c.listed; ++i) {
            ASSERT_TRUE(fileSystem.exists(list.path(i)));
        }
        EXPECT_EQ(fileSystem.foldersRead(), c.expectedReads);
    }
}

}  // namespace
}  // namespace numora
