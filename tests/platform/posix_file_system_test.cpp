#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_folder.h"

namespace numora {
namespace {

TEST(PosixFileSystem, ExistenceFollowsLinksAndCountsOnlyAbsenceAsAbsent) {
    ScratchFolder folder;
    createItems(folder.path(),
                {"f", "d/", "d/g", "locked/", "locked/h", "to-file->f", "to-folder->d",
                 "dangling->nowhere", "loop->loop", "into-locked->locked/h"});
    // Mode 0 takes away the right to search the folder, so looking up locked/h fails for lack of
    // permission and not because it is missing. The items inside have to exist before this.
    ASSERT_EQ(::chmod((folder.path() + "/locked").c_str(), 0), 0);
    struct {
        std::string path;
        bool exists;
    } const cases[] = {
        {"f", true},
        {"d", true},
        {"d/g", true},
        {"to-file", true},
        {"to-folder", true},
        {"missing", false},
        {"missing/f", false},            // missing parent
        {"f/x", false},                  // a file as parent
        {std::string(256, 'x'), false},  // a name longer than the file system takes
        {"dangling", false},
        {"loop", false},         // a link that leads nowhere
        {"locked/h", true},      // cannot be looked at, so it is not known to be absent
        {"into-locked", false},  // a link whose item cannot be reached
    };
    // Permissions do not stop root: look as an unprivileged user where we are root.
    const bool root = ::geteuid() == 0;
    // The other user must be able to pass through the scratch folder itself, or each lookup would
    // stop there and say nothing about its own case. Only the effective id changes, which is what
    // lets the process become root again below.
    if (root) {
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    // Answers are only gathered here and compared once the user and the mode are restored, so
    // nothing but the lookups runs as the other user.
    std::vector<bool> seen;
    for (const auto& c : cases) {
        seen.push_back(posix::exists((folder.path() + "/" + c.path).c_str()));
    }
    // Root comes back before the chmod: the unprivileged user does not own the folder and could
    // not change its mode. The mode in turn is restored so that locked/h can be reached again when
    // the folder is cleared.
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_EQ(::chmod((folder.path() + "/locked").c_str(), 0755), 0);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], cases[i].exists) << cases[i].path;
    }
}

// Each way of moving, on this disk: none ever replaces what is at the target.
TEST(PosixFileSystem, MovesNeverReplace) {
    enum class Way { NoReplace, Link, Reservation };
    struct {
        const char* title;
        Way way;
        std::vector<std::string> before;
        const char* from;
        const char* to;
        // What the call must report. Where it is false, the listing in after is the starting state
        // unchanged.
        bool moved;
        std::vector<std::string> after;
    } const cases[] = {
        {"file to a free name", Way::NoReplace, {"a"}, "a", "b", true, {"b=a"}},
        {"file onto a file", Way::NoReplace, {"a", "b"}, "a", "b", false, {"a=a", "b=b"}},
        {"file onto a dangling link",
         Way::NoReplace,
         {"a", "b->nowhere"},
         "a",
         "b",
         false,
         {"a=a", "b->nowhere"}},
        {"folder onto an empty folder",
         Way::NoReplace,
         {"d/", "e/"},
         "d",
         "e",
         false,
         {"d/", "e/"}},
        {"folder with contents", Way::NoReplace, {"d/", "d/f"}, "d", "e", true, {"e/", "e/f=d/f"}},
        {"missing item", Way::NoReplace, {}, "a", "b", false, {}},
        {"missing item, reserved: the reservation is taken away",
         Way::Reservation,
         {},
         "a",
         "b",
         false,
         {}},
        {"missing folder, reserved: the reservation is taken away",
         Way::Reservation,
         {},
         "d/",
         "e",
         false,
         {}},
        {"file to a free name by link", Way::Link, {"a"}, "a", "b", true, {"b=a"}},
        {"link moved by link stays a link",
         Way::Link,
         {"a", "l->a"},
         "l",
         "m",
         true,
         {"a=a", "m->a"}},
        {"file onto a file by link", Way::Link, {"a", "b"}, "a", "b", false, {"a=a", "b=b"}},
        {"file onto a dangling link by link",
         Way::Link,
         {"a", "b->x"},
         "a",
         "b",
         false,
         {"a=a", "b->x"}},
        {"file to a free name, reserved", Way::Reservation, {"a"}, "a", "b", true, {"b=a"}},
        {"link to a free name, reserved",
         Way::Reservation,
         {"a", "l->a"},
         "l",
         "m",
         true,
         {"a=a", "m->a"}},
        {"folder with contents, reserved",
         Way::Reservation,
         {"d/", "d/f"},
         "d",
         "e",
         true,
         {"e/", "e/f=d/f"}},
        {"file onto a file, reserved",
         Way::Reservation,
         {"a", "b"},
         "a",
         "b",
         false,
         {"a=a", "b=b"}},
        {"file onto a dangling link, reserved",
         Way::Reservation,
         {"a", "b->x"},
         "a",
         "b",
         false,
         {"a=a", "b->x"}},
        {"folder onto an empty folder, reserved",
         Way::Reservation,
         {"d/", "e/"},
         "d",
         "e",
         false,
         {"d/", "e/"}},
    };
    // The no-replace rename is tried by path and through a handle on the folder.
    for (const auto& c : cases) {
        // The NoReplace cases run twice, by path and through a FolderMoves; the other ways have no
        // folder variant and run once.
        for (const bool throughFolder : {false, true}) {
            if (throughFolder && c.way != Way::NoReplace) {
                continue;
            }
            SCOPED_TRACE(std::string(c.title) + (throughFolder ? ", through the folder" : ""));
            // A new folder for each run, as the first run of a case may already have moved its
            // item.
            ScratchFolder folder;
            createItems(folder.path(), c.before);
            const std::string from = folder.path() + "/" + c.from;
            const std::string to = folder.path() + "/" + c.to;
            bool moved = false;
            switch (c.way) {
                case Way::NoReplace:
                    moved = throughFolder ? posix::FolderMoves().moveNoReplace(from, to)
                                          : posix::moveNoReplace(from.c_str(), to.c_str());
                    break;
                case Way::Link:
                    // Any result other than Moved counts as not moved here, whatever the reason
                    // for it.
                    moved = posix::moveByLink(from.c_str(), to.c_str()) == posix::LinkMove::Moved;
                    break;
                case Way::Reservation: {
                    // A folder as the item reserves a folder ("d/" names a missing one).
                    struct stat st;
                    // lstat() looks at the item itself, so a link to a folder is reserved as a
                    // link and not as a folder. If nothing is there, the trailing slash decides:
                    // "d/" gives true, "a" gives false. Within this case the name hides the
                    // ScratchFolder.
                    const bool folder =
                        ::lstat(from.c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : from.back() == '/';
                    moved = posix::moveByReservation(from.c_str(), to.c_str(), folder);
                    break;
                }
            }
            // Both checks are needed: a move of a onto b that returned false but had replaced b
            // would only show as "b=a" in the listing.
            EXPECT_EQ(moved, c.moved);
            EXPECT_EQ(listing(folder.path()), c.after);
        }
    }
}

TEST(PosixFileSystem, FoldersHaveNoHardLinks) {
    ScratchFolder folder;
    createItems(folder.path(), {"d/"});
    // The system refuses hard links to folders, and that has a result of its own, apart from
    // Moved. The listing then shows that d stayed and no e was begun.
    EXPECT_EQ(posix::moveByLink((folder.path() + "/d").c_str(), (folder.path() + "/e").c_str()),
              posix::LinkMove::NoHardLinks);
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"d/"});
}

// The check before Undo looks at a whole run's items at once, on up to four threads where there
// are many: each path gets the identity of its own item, missing ones none.
TEST(PosixFileSystem, ManyIdentitiesAtOnceAreEachPathsOwn) {
    ScratchFolder folder;
    const Text root(folder.path().begin(), folder.path().end());  // ASCII temporary path
    std::vector<Text> texts;
    // Enough paths for four parts.
    for (int i = 0; i < 4500; ++i) {
        const std::string name = "f" + std::to_string(i);
        if (i % 7 != 3) {
            createItems(folder.path(), {name});
        }
        texts.push_back(root + u"/" + Text(name.begin(), name.end()));
    }
    const std::vector<TextView> paths(texts.begin(), texts.end());
    PosixFileSystem fileSystem;
    const std::vector<ItemIdentity> found = fileSystem.identities(paths);
    ASSERT_EQ(found.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        struct stat st {};
        const std::string bytes(texts[i].begin(), texts[i].end());
        if (::lstat(bytes.c_str(), &st) != 0) {
            EXPECT_FALSE(found[i].known()) << bytes;
            continue;
        }
        EXPECT_EQ(found[i].inode, static_cast<std::uint64_t>(st.st_ino)) << bytes;
        EXPECT_EQ(found[i].device, static_cast<std::uint64_t>(st.st_dev)) << bytes;
    }
}

// Texts go to the system through the file-name codec; one with U+0000 names nothing.
TEST(PosixFileSystem, TextPathsAreEncodedLosslessly) {
    ScratchFolder folder;
    // The byte 0xFF is not valid UTF-8. In a text it stands as the lone surrogate U+DCFF, 0xDC00
    // plus the byte, and turns back into the same byte on the way to the system.
    createItems(folder.path(), {"a\xFF"});
    PosixFileSystem fileSystem;
    const Text root(folder.path().begin(), folder.path().end());  // ASCII temporary path
    EXPECT_TRUE(fileSystem.exists(root + u"/a\xDCFF"));
    EXPECT_FALSE(fileSystem.exists(root + u"/a"));
    // Cut off at the U+0000, the target would be the free name b and the move would succeed. It
    // must be refused, and the next move needs the item still in its place.
    EXPECT_FALSE(fileSystem.moveNoReplace(root + u"/a\xDCFF", root + u"/b" + char16_t(0) + u"c"));
    EXPECT_TRUE(fileSystem.moveNoReplace(root + u"/a\xDCFF", root + u"/写真\xDC82"));
    EXPECT_EQ(listing(folder.path()),
              std::vector<std::string>{"\xE5\x86\x99\xE7\x9C\x9F\x82=a\xFF"});
}

}  // namespace
}  // namespace numora
