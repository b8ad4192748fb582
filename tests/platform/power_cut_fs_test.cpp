// The power-cut file system itself: what a cut keeps and what it loses, on a real mount.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "power_cut_volume.h"
#include "scratch_folder.h"

namespace numora {
namespace {

// Ten bytes, each telling its own offset. The mappings of 10 bytes and the expected strings below
// depend on this length.
constexpr const char* kSynced = "0123456789";

// A short write fails the check too. The assertion only leaves this helper, so the caller goes on
// after a failure.
void writeAt(int fd, const std::string& bytes, off_t offset) {
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
}

// Overwrites the beginning of the file through a shared mapping; bytes may be at most 10 long. The
// size is checked first because touching a page wholly past the end of a file raises SIGBUS
// instead of returning an error. With sync, msync() writes the changed page to the file and
// fdatasync() commits it. Without it, unmapping alone promises nothing about the disk.
void mapAndWrite(int fd, const std::string& bytes, bool sync) {
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ASSERT_GE(st.st_size, 10) << "a mapping past the end of the file";
    void* map = ::mmap(nullptr, 10, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED) << std::strerror(errno);
    std::memcpy(map, bytes.data(), bytes.size());
    if (sync) {
        EXPECT_EQ(::msync(map, 10, MS_SYNC), 0);
        EXPECT_EQ(::fdatasync(fd), 0);
    }
    EXPECT_EQ(::munmap(map, 10), 0);
}

// Read-only is enough for fsync() and is the only way to open a folder, so this serves both files
// and folders.
void fsyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::fsync(fd), 0) << path;
    ::close(fd);
}

// The length is given explicitly, as a string built from a literal would end at its first zero
// byte.
std::string zeros(std::size_t n) {
    return std::string(n, '\0');
}

// Each case works on a file that holds kSynced, synced: what the program reads afterwards
// through the mount, and what the file holds once the power has been cut.
struct DataCase {
    const char* what;
    // Gets a descriptor open for reading and writing, which the test closes afterwards.
    std::function<void(int fd)> act;
    std::string seen;
    // Checked twice: on the backing folder before the cut, and through the mount after it.
    std::string afterCut;
};

// The position of a case in this list is also the name of its file, f0, f1 and so on, so the cases
// do not touch each other's data.
const std::vector<DataCase>& dataCases() {
    static const std::vector<DataCase> cases = {
        {"written, not synced", [](int fd) { writeAt(fd, "abcdefghijklmnop", 0); },
         "abcdefghijklmnop", kSynced},
        {"written and fdatasync'd",
         [](int fd) {
             writeAt(fd, "abcdefghijklmnop", 0);
             EXPECT_EQ(::fdatasync(fd), 0);
         },
         "abcdefghijklmnop", "abcdefghijklmnop"},
        {"synced, then written again",
         [](int fd) {
             // "ab" reaches the disk with the fsync, giving "ab23456789". "XYZ" at offset 8
             // replaces the last two bytes and adds an eleventh; the cut must take back both the
             // overwriting and the growth.
             writeAt(fd, "ab", 0);
             EXPECT_EQ(::fsync(fd), 0);
             writeAt(fd, "XYZ", 8);
         },
         "ab234567XYZ", "ab23456789"},
        {"cut short, not synced", [](int fd) { EXPECT_EQ(::ftruncate(fd, 4), 0); }, "0123",
         kSynced},
        {"cut short and grown again, not synced",
         [](int fd) {
             // Growing again must give zeros at offsets 2 to 5, not the old "2345". As nothing was
             // synced, the cut brings back all ten bytes.
             EXPECT_EQ(::ftruncate(fd, 2), 0);
             EXPECT_EQ(::ftruncate(fd, 6), 0);
         },
         "01" + zeros(4), kSynced},
        {"cut short, written past the old end across a page, synced",
         [](int fd) {
             // P lands on the last byte of the first 4096-byte page and Q on the first byte of the
             // second. Between the two bytes kept and offset 4095 lie 4093 zeros, so the size is
             // 4097, and none of the old digits may reappear in the gap.
             EXPECT_EQ(::ftruncate(fd, 2), 0);
             writeAt(fd, "PQ", 4095);
             EXPECT_EQ(::fdatasync(fd), 0);
         },
         "01" + zeros(4093) + "PQ", "01" + zeros(4093) + "PQ"},
        {"written through a shared mapping, msync'd and fdatasync'd",
         [](int fd) { mapAndWrite(fd, "MAPPED", true); }, "MAPPED6789", "MAPPED6789"},
        {"written through a shared mapping, not synced",
         [](int fd) { mapAndWrite(fd, "MAPPED", false); }, "MAPPED6789", kSynced},
    };
    return cases;
}

TEST_F(PowerCutVolumeTest, ACutKeepsTheSyncedBytesOfEachFileAndNoOther) {
    const auto& cases = dataCases();
    auto file = [&](const std::string& root, std::size_t i) {
        return root + "/f" + std::to_string(i);
    };
    // All files are written and synced before the first case acts, so each starts from kSynced on
    // the disk.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        writeWholeFile(file(volume().root(), i), kSynced);
        fsyncPath(file(volume().root(), i));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const int fd = ::open(file(volume().root(), i).c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        cases[i].act(fd);
        ::close(fd);
        // The size is asked for separately, since the attributes the mount reports could be wrong
        // while the contents read are right.
        struct stat st {};
        ASSERT_EQ(::stat(file(volume().root(), i).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, static_cast<off_t>(cases[i].seen.size()));
        EXPECT_EQ(readWholeFile(file(volume().root(), i)), cases[i].seen);
        // The backing folder is the disk as a cut would leave it now.
        EXPECT_EQ(readWholeFile(file(volume().disk(), i)), cases[i].afterCut);
    }
    // A cut of the data alone leaves the names, so each file is found again under its own name.
    // Until the remount, calls on the volume fail.
    volume().cut(PowerCut::Data);
    volume().remount();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        struct stat st {};
        ASSERT_EQ(::stat(file(volume().root(), i).c_str(), &st), 0);
        EXPECT_EQ(st.st_size, static_cast<off_t>(cases[i].afterCut.size()));
        EXPECT_EQ(readWholeFile(file(volume().root(), i)), cases[i].afterCut);
    }
}

// Runs a few name operations, one per "; "-separated step:
//   mv A B   ln A B   rm A   rmdir A   mkdir A   touch A   symlink A T
//   sync A   (fsync of the file or folder A: a commit)   mark   point (remembers the count)
void runSteps(PowerCutVolume& volume, const std::string& steps, std::optional<long>& point) {
    // Steps are split at ";" and then into words, so the spaces around them do not matter. Names
    // left out stay empty, which is harmless for mark and point as they use neither path.
    std::istringstream in(steps);
    std::string step;
    while (std::getline(in, step, ';')) {
        std::istringstream words(step);
        std::string op, a, b;
        words >> op >> a >> b;
        const std::string pa = volume.root() + "/" + a, pb = volume.root() + "/" + b;
        SCOPED_TRACE(step);
        if (op == "mv") {
            ASSERT_EQ(::rename(pa.c_str(), pb.c_str()), 0) << std::strerror(errno);
        } else if (op == "ln") {
            ASSERT_EQ(::link(pa.c_str(), pb.c_str()), 0) << std::strerror(errno);
        } else if (op == "rm") {
            ASSERT_EQ(::unlink(pa.c_str()), 0) << std::strerror(errno);
        } else if (op == "rmdir") {
            ASSERT_EQ(::rmdir(pa.c_str()), 0) << std::strerror(errno);
        } else if (op == "mkdir") {
            ASSERT_EQ(::mkdir(pa.c_str(), 0755), 0) << std::strerror(errno);
        } else if (op == "touch") {
            // The file holds its own name, so it would be listed as "n=n" if its data survived. As
            // touch does not sync, a cut of the data leaves "n=".
            writeWholeFile(pa, a);
        } else if (op == "symlink") {
            // The target is stored as written, relative to the link, and not put under the root.
            // The link is the first name and the target the second, the reverse of symlink()'s own
            // order.
            ASSERT_EQ(::symlink(b.c_str(), pa.c_str()), 0) << std::strerror(errno);
        } else if (op == "sync") {
            fsyncPath(pa);
        } else if (op == "mark") {
            volume.mark();
        } else if (op == "point") {
            // Without this step the caller's point stays empty, as in the cases that use mark.
            point = volume.operations();
        } else {
            // A misspelt step fails the test instead of being passed over.
            FAIL() << "no step " << op;
        }
    }
}

// One row of the table: items to start from, steps to run, the kind of cut and the names expected
// after it.
struct NameCase {
    const char* what;
    std::vector<std::string> items;  // as createItems() takes them; synced before the steps
    const char* steps;
    PowerCut cut;
    std::vector<std::string> afterCut;  // as listing() gives them
};

// GoogleTest finds this by the argument's type and prints the case's title; otherwise it would
// dump the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.what;
}

// Joins the mounted volume of the one base with the table row of the other.
class PowerCutNamesTest : public PowerCutVolumeTest,
                          public ::testing::WithParamInterface<NameCase> {};

// For "mark; mv a b; sync x; mv b c; mv x y" the sync commits the first rename although it names
// another file. The two renames after it are uncommitted and undone, which leaves b and x.
TEST_P(PowerCutNamesTest, ACutUndoesTheUncommittedNamesAfterItsPoint) {
    const NameCase& c = GetParam();
    createItems(volume().root(), c.items);
    for (const std::string& item : c.items) {
        // fsyncPath() opens its path, and open() follows links: a dangling one would fail there,
        // any other would sync its target.
        if (item.find("->") == std::string::npos) {
            fsyncPath(volume().root() + "/" + item);
        }
    }
    // With the starting names committed as well, the cut can only undo what the steps did.
    fsyncPath(volume().root());
    std::optional<long> point;
    // A failed assertion in runSteps() only returns from it. This stops the test too, before a cut
    // is made on a half-run list of steps.
    ASSERT_NO_FATAL_FAILURE(runSteps(volume(), c.steps, point));
    volume().cut(c.cut, point);
    volume().remount();
    EXPECT_EQ(listing(volume().root()), c.afterCut);
    EXPECT_EQ(listing(volume().disk()), c.afterCut) << "the backing folder as the mount shows it";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PowerCutNamesTest, ::testing::Values(
    NameCase{"a rename after the mark is undone",
             {"a"}, "mark; mv a b", PowerCut::DataAndNames, {"a=a"}},
    NameCase{"a cut of the data alone keeps the names",
             {"a"}, "mark; mv a b", PowerCut::Data, {"b=a"}},
    NameCase{"a rename before a sync of another file is kept",
             {"a", "x"}, "mark; mv a b; sync x", PowerCut::DataAndNames, {"b=a", "x=x"}},
    NameCase{"only the renames after the last sync are undone",
             {"a", "x"}, "mark; mv a b; sync x; mv b c; mv x y", PowerCut::DataAndNames,
             {"b=a", "x=x"}},
    NameCase{"the names before the mark stay",
             {"a", "x"}, "mv a b; mark; mv x y", PowerCut::DataAndNames, {"b=a", "x=x"}},
    NameCase{"the names before a point counted from the mount stay",
             {"a"}, "mv a b; point; mv b c; mv c d", PowerCut::DataAndNames, {"b=a"}},
    NameCase{"a move made as a link and an unlink is undone whole",
             {"a"}, "mark; ln a b; rm a", PowerCut::DataAndNames, {"a=a"}},
    NameCase{"a rename over a file puts both back",
             {"a", "b"}, "mark; mv a b", PowerCut::DataAndNames, {"a=a", "b=b"}},
    NameCase{"a folder moved in two steps, reserved and renamed over, comes back",
             {"d/", "d/f"}, "mark; mkdir e; mv d e", PowerCut::DataAndNames, {"d/", "d/f=d/f"}},
    NameCase{"a folder renamed with a file in it renamed after it",
             {"d/", "d/f"}, "mark; mv d e; mv e/f e/g", PowerCut::DataAndNames,
             {"d/", "d/f=d/f"}},
    NameCase{"made items are removed, their data never synced",
             {"a"}, "mark; touch n; mkdir m; touch m/k; symlink l a", PowerCut::DataAndNames,
             {"a=a"}},
    NameCase{"a file made and never synced is there but empty after a cut of the data",
             {"a"}, "touch n", PowerCut::Data, {"a=a", "n="}},
    NameCase{"removed items come back",
             {"a", "d/"}, "mark; rm a; rmdir d", PowerCut::DataAndNames, {"a=a", "d/"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // "a rename after ..." -> ARenameAfter...
        std::string name;
        // True at the start and after a space, when the next letter is made a capital. Other
        // characters are dropped, as GoogleTest takes only letters, digits and underscores in
        // these names: "a folder moved in two steps, reserved" becomes
        // AFolderMovedInTwoStepsReserved. Names must also be unique, so two titles may not differ
        // in punctuation alone.
        bool head = true;
        for (const char c : std::string(info.param.what)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name += head ? static_cast<char>(std::toupper(c)) : c;
            }
            head = c == ' ';
        }
        return name;
    });
// clang-format on

TEST_F(PowerCutVolumeTest, ItsOwnFilesAreNotSeenAndLinkCountsAreTrue) {
    createItems(volume().root(), {"a"});
    ASSERT_EQ(::link((volume().root() + "/a").c_str(), (volume().root() + "/b").c_str()), 0);
    ASSERT_EQ(::unlink((volume().root() + "/a").c_str()), 0);
    // The unlinked name is kept on the backing disk for an undo, out of sight.
    EXPECT_EQ(listing(volume().root()), (std::vector<std::string>{"b=a"}));
    struct stat st {};
    // The disk counts two names for the file, b and the one kept for the undo. The mount must
    // leave out the second, or a program would see a hard link that it has already removed.
    ASSERT_EQ(::stat((volume().root() + "/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    struct stat onDisk {};
    ASSERT_EQ(::stat((volume().disk() + "/b").c_str(), &onDisk), 0);
    EXPECT_EQ(onDisk.st_nlink, 2u) << "the unlinked name is kept on the disk";
    EXPECT_EQ(st.st_ino, onDisk.st_ino) << "the backing file's inode is shown";
}

TEST_F(PowerCutVolumeTest, ANoReplaceRenameIsRefusedSoMovesGoByLinkAndUnlink) {
    createItems(volume().root(), {"a"});
    const std::string a = volume().root() + "/a", b = volume().root() + "/b";
    // b is free, so the refusal is not about an occupied name, which would give EEXIST. EINVAL is
    // the answer of a file system that does not support the flag.
    EXPECT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(listing(volume().root()), (std::vector<std::string>{"a=a"}));
}

TEST_F(PowerCutVolumeTest, EveryCallFailsAfterACut) {
    createItems(volume().root(), {"a"});
    // Opened before the cut, so that calls on a descriptor already held are tried as well as calls
    // by path.
    const int open = ::open((volume().root() + "/a").c_str(), O_RDWR);
    ASSERT_GE(open, 0);
    volume().cut(PowerCut::Data);
    const std::string a = volume().root() + "/a";
    struct stat st {};
    char byte;
    EXPECT_EQ(::stat(a.c_str(), &st), -1);
    // Read straight after the stat() it belongs to, before another call can change errno.
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(::pread(open, &byte, 1, 0), -1);
    EXPECT_EQ(::pwrite(open, "x", 1, 0), -1);
    EXPECT_EQ(::fsync(open), -1);
    EXPECT_EQ(::rename(a.c_str(), (volume().root() + "/b").c_str()), -1);
    EXPECT_EQ(::open((volume().root() + "/n").c_str(), O_CREAT | O_WRONLY, 0644), -1);
    // A volume that is already cut cannot be cut again; here no remount has come between.
    EXPECT_THROW(volume().cut(PowerCut::Data), std::runtime_error);
    ::close(open);
}

// The counterpart of the cuts: without one, even data never synced is still there after the
// remount.
TEST_F(PowerCutVolumeTest, AnUnmountWithoutACutKeepsWhatWasWritten) {
    writeWholeFile(volume().root() + "/a", "never synced");
    volume().remount();
    EXPECT_EQ(listing(volume().root()), (std::vector<std::string>{"a=never synced"}));
}

// A process renames one file round a ring of names as fast as it can; the power is cut while
// it runs, keeping the names of a point taken on the way, and the process is killed. The file
// is whole under the name it had at the point: the first operation made it (and was committed
// by its sync), each later one moved it one name on.
TEST_F(PowerCutVolumeTest, AProcessCutWhileItRenamesLeavesItsFileWhereItWasAtThePoint) {
    const std::string root = volume().root();
    // Seven names used in turn: rename number i goes from ring(i) to ring(i + 1), and ring(7) is
    // ring0 again. The target is always free, as there is only one file.
    auto ring = [&](long i) { return "ring" + std::to_string(i % 7); };
    writeWholeFile(root + "/" + ring(0), "contents");
    fsyncPath(root + "/" + ring(0));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (long i = 0;; ++i) {
            // The child renames until a call fails. EIO is what a cut gives and counts as a normal
            // end. _exit() leaves without running the exit handlers and test code inherited from
            // the parent.
            if (::rename((root + "/" + ring(i)).c_str(), (root + "/" + ring(i + 1)).c_str()) != 0) {
                ::_exit(errno == EIO ? 0 : 1);
            }
        }
    }
    long point = 0;
    // The point is a count read while the child is running, so it is at least 300 but can be
    // higher.
    while ((point = volume().operations()) < 300) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Gives the child time to rename past the point. The check after it makes sure that more than
    // ten operations are there to be undone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(volume().operations(), point + 10) << "the process renames on after the point";
    volume().cut(PowerCut::DataAndNames, point);
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is gone before the remount, so it cannot rename anything on the new mount. Its
    // status is not checked, as it may have ended by itself on EIO or by the signal.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    volume().remount();
    // The first operation made the file, so point operations include point - 1 renames. With a
    // point of 300 that is 299, and 299 % 7 is 5: the file must be ring5.
    EXPECT_EQ(listing(volume().root()), (std::vector<std::string>{ring(point - 1) + "=contents"}));
}

}  // namespace
}  // namespace numora
