#include "platform/folder_moves.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "scratch_folder.h"

namespace numora {
namespace {

// A move of the held folder to another folder lets the handle go: the same path then names
// the folder made there since, as a path does.
TEST(FolderMoves, AfterTheHeldFolderMovedItsPathNamesWhatIsThereNow) {
    ScratchFolder folder;
    const std::string root = folder.path() + "/";
    createItems(folder.path(), {"d/", "d/a", "z/"});
    posix::FolderMoves moves;
    ASSERT_TRUE(moves.moveNoReplace(root + "d/a", root + "d/b"));  // holds d
    ASSERT_TRUE(moves.moveNoReplace(root + "d", root + "z/d"));
    createItems(folder.path(), {"d/", "d/x"});
    EXPECT_TRUE(moves.moveNoReplace(root + "d/x", root + "d/y"));
    EXPECT_EQ(listing(folder.path()),
              (std::vector<std::string>{"d/", "d/y=d/x", "z/", "z/d/", "z/d/b=d/a"}));
}

// Another program that moves the folder away during a run and makes a new one under its name
// gets none of its new items moved: the run's moves stay in the folder they began in.
TEST(FolderMoves, AFolderMadeUnderTheHeldFoldersNameByAnotherProgramIsNotTouched) {
    ScratchFolder folder;
    const std::string root = folder.path() + "/";
    createItems(folder.path(), {"d/", "d/a", "d/b"});
    posix::FolderMoves moves;
    ASSERT_TRUE(moves.moveNoReplace(root + "d/a", root + "d/a2"));
    ASSERT_EQ(::rename((root + "d").c_str(), (root + "e").c_str()), 0);
    createItems(folder.path(), {"d/", "d/b"});
    EXPECT_TRUE(moves.moveNoReplace(root + "d/b", root + "d/b2"));
    EXPECT_EQ(listing(folder.path()),
              (std::vector<std::string>{"d/", "d/b=d/b", "e/", "e/a2=d/a", "e/b2=d/b"}));
}

}  // namespace
}  // namespace numora
