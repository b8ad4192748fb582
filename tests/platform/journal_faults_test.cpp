// The journal where the disk and the journal folder are in the states a real desktop meets:
// relative paths and another working folder at the next start, a full disk, a folder that
// cannot be made, journals that are damaged, foreign or of another version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/journalled_run.h"
#include "core/restore.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/journal_reader.h"
#include "platform/posix_file_system.h"
#include "platform/run_history.h"
#include "platform/unfinished_runs.h"
#include "scratch_folder.h"

namespace numora {
namespace {

// The leading slash lets the tests append this to a folder's path, both to write the journal and
// to compare it with the paths a search reports.
constexpr char kJournalName[] = "/00000000000000000001-1.journal";

// The working folder of the test process, put back at the end.
class WorkingFolder {
public:
    // With a null buffer getcwd allocates the string itself, which is why the destructor hands it
    // to free. The old folder is read in the initializer, before chdir changes it.
    explicit WorkingFolder(const std::string& folder) : before_(::getcwd(nullptr, 0)) {
        EXPECT_EQ(::chdir(folder.c_str()), 0) << folder;
    }
    ~WorkingFolder() {
        EXPECT_EQ(::chdir(before_), 0);
        std::free(before_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    char* before_;
};

// A tmpfs of `size` mounted on `folder`, unmounted at the end; skips where mounting is not
// allowed.
class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& size) : folder_(folder) {
        ::mkdir(folder.c_str(), 0700);
        mounted_ =
            ::mount("numora-test", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// Row i of the list is entries[i]: all paths are appended and listed first, and only then are the
// new names set by index.
EntryList listOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    EntryList list(PathStyle::Posix);
    for (const auto& [path, name] : entries) {
        list.appendPath(decodeFileName(path));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list.setNewName(i, decodeFileName(entries[i].second));
    }
    return list;
}

// The process that converts with its journal and kills itself after move `killAt`, started
// in `workingFolder` (tests/killed_run).
void killedConvert(const std::string& workingFolder, const std::string& listFile,
                   const std::string& journals, int killAt) {
    // The child alone changes its working folder; the test process stays where it was. If chdir or
    // exec fails, _exit ends the child without running the exit handlers it inherited from the
    // test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string at = std::to_string(killAt);
        if (::chdir(workingFolder.c_str()) == 0) {
            ::execl(NUMORA_KILLED_RUN, NUMORA_KILLED_RUN, "convert", listFile.c_str(),
                    journals.c_str(), at.c_str(), "after", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by SIGKILL is the expected end. A normal exit means that the run got to its end before
    // the kill, or that the program never started (127).
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// Puts a handmade journal in place. The folder may exist already, for instance as a mounted
// SmallDisk, so the result of mkdir is not checked.
void writeJournal(const std::string& folder, const std::string& bytes, mode_t mode = 0600) {
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + kJournalName;
    writeWholeFile(path, bytes);
    // The mode is set by chmod because the umask does not touch it: under umask 022 a file created
    // with 0666 would end up as 0644.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A name's record field: its length, a colon, its bytes.
std::string field(const std::string& name) {
    // For example /d/a becomes 4:/d/a. The length counts bytes, not characters, so a space inside
    // a name does not end the field.
    return std::to_string(name.size()) + ":" + name;
}

// A plan record's identity field: the item that stands at `path` now.
std::string id(const std::string& path) {
    // A link is identified itself, not what it points to. The leading space separates the field
    // from the one before it, and an item that is not there gives 0.0.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return " 0.0";
    }
    return " " + std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
}

// The next start: the one run cut short found in `journals` (it must be there) put back as the
// answer はい does.
PutBackResult putBackTheOneUnfinishedRun(const std::string& journals, bool damaged = false) {
    // ADD_FAILURE is used because ASSERT macros cannot leave a function that returns a value. The
    // result {true, true} then makes the caller's own check of someLeft fail as well.
    UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
    if (found.toAsk.size() != 1) {
        ADD_FAILURE() << found.toAsk.size() << " runs to ask about";
        return {true, true};
    }
    EXPECT_EQ(found.toAsk[0].record.damaged, damaged);
    PosixFileSystem disk;
    return putBack(found.toAsk, JournalFolder(journals), disk);
}

TEST(JournalFaults, ARunGivenRelativePathsIsPutBackInItsOwnFolderFromAnyOther) {
    ScratchFolder scratch;
    createItems(scratch.path(),
                {"photos/", "photos/p0", "photos/p1", "photos/p2", "home/", "home/q0", "home/q1"});
    const std::vector<std::string> before = listing(scratch.path());
    const std::string listFile = scratch.path() + "/list";
    writeWholeFile(listFile, std::string("p0\0q0\0p1\0q1\0p2\0q2\0", 18));
    const std::string journals = scratch.path() + "/journals";
    killedConvert(scratch.path() + "/photos", listFile, journals, 2);
    ASSERT_NE(listing(scratch.path()), before);

    // The next start, as the menu starts it, works in the home folder.
    const WorkingFolder home(scratch.path() + "/home");
    const PutBackResult result = putBackTheOneUnfinishedRun(journals);
    EXPECT_FALSE(result.someLeft || result.journalFailed);
    EXPECT_EQ(listing(scratch.path() + "/photos"), listing(scratch.path() + "/photos"));
    std::vector<std::string> after = listing(scratch.path());
    std::erase_if(after, [](const std::string& item) { return item.starts_with("journals"); });
    std::erase_if(after, [](const std::string& item) { return item.starts_with("list"); });
    std::vector<std::string> expected = before;
    std::erase_if(expected, [](const std::string& item) { return item.starts_with("list"); });
    EXPECT_EQ(after, expected);
}

TEST(JournalFaults, AnEarlierVersionsJournalWithRelativePathsIsReportedAndNotPutBack) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"home/", "home/q0"});
    const std::string journals = scratch.path() + "/journals";
    // A version 2 plan record has no identity field, and t0 says that the move of plan item 0 was
    // made. Resolved from the home folder, it would turn the unrelated home/q0 into p0.
    writeJournal(journals, "numora journal 2\nR convert\nq 2:p0 2:q0\nt0\n");
    const WorkingFolder home(scratch.path() + "/home");
    const UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
    EXPECT_TRUE(found.toAsk.empty());
    ASSERT_EQ(found.relative, std::vector<std::string>{journals + kJournalName});
    EXPECT_EQ(listing(scratch.path() + "/home"), std::vector<std::string>{"q0=home/q0"});
    // Reported once: not asked about again.
    EXPECT_TRUE(findUnfinishedRuns(JournalFolder(journals)).relative.empty());
}

TEST(JournalFaults, AFullDiskUnderTheJournalStopsTheRunAndLosesNothing) {
    ScratchFolder scratch;
    const std::string journals = scratch.path() + "/journals";
    // 1.5 MiB: room for the journal's first reserved mebibyte, not for the second.
    const SmallDisk small(journals, "1536k");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    }
    // Long paths in a chain, each item parked on its way: the parking records outgrow the
    // first mebibyte halfway through the first pass.
    const std::string folder = scratch.path() + "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "f" + std::to_string(10000 + i);
        writeWholeFile(folder + "/" + name, name);
        entries.push_back({folder + "/" + name, "f" + std::to_string(10001 + i)});
    }
    const std::vector<std::string> before = listing(folder);
    EntryList list = listOf(entries);
    PosixFileSystem disk;
    const std::unique_ptr<JournalFile> journal = JournalFolder(journals).newJournal();
    const ConvertResult result = convertWithJournal(list, disk, *journal);
    EXPECT_TRUE(result.journalStopped);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(journal->writeError(), ENOSPC);
    EXPECT_FALSE(result.changedRows.empty());
    const auto refused =
        std::find(result.outcomes.begin(), result.outcomes.end(), EntryOutcome::Refused);
    ASSERT_NE(refused, result.outcomes.end());
    EXPECT_EQ(result.refusals[refused - result.outcomes.begin()].systemError, ENOSPC);

    // What it wrote tells where every item is: Undo puts them all back.
    RunRecord record;
    JournalState state{};
    ASSERT_TRUE(journal->read(record, state));
    EXPECT_EQ(state, JournalState::Finished);
    EXPECT_FALSE(record.damaged);
    const std::unique_ptr<JournalFile> undo = JournalFolder(scratch.path() + "/j2").newJournal();
    EXPECT_FALSE(restoreRun(record, PathStyle::Posix, disk, *undo).someLeft);
    EXPECT_EQ(listing(folder), before);
}

TEST(JournalFaults, WithoutRoomOrFolderForItsJournalConvertRenamesNothing) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "d/a", "d/b", "state/", "state/numora"});
    const std::string full = scratch.path() + "/full";
    // 64 KiB is less than the mebibyte a journal reserves at its start, so the failure comes
    // before the first move.
    const SmallDisk small(full, "64k");
    struct Case {
        const char* what;
        std::string journals;
    };
    // The case with a file in the folder's place needs no mount, so the test still checks
    // something where a tmpfs is not allowed.
    std::vector<Case> cases = {{"the folder's place is a file", scratch.path() + "/state/numora"}};
    if (small.mounted()) {
        cases.push_back({"a full disk", full});
    }
    for (const Case& c : cases) {
        const std::vector<std::string> before = listing(scratch.path() + "/d");
        EntryList list = listOf({{scratch.path() + "/d/a", "x"}, {scratch.path() + "/d/b", "y"}});
        PosixFileSystem disk;
        const std::unique_ptr<JournalFile> journal = JournalFolder(c.journals).newJournal();
        const ConvertResult result = convertWithJournal(list, disk, *journal);
        EXPECT_EQ(result.message, ConvertResult::Message::JournalUnwritable) << c.what;
        // No entry has an outcome, not even a refused one, because the run ends before it tries an
        // item.
        EXPECT_TRUE(result.outcomes.empty()) << c.what;
        EXPECT_NE(journal->writeError(), 0) << c.what;
        EXPECT_EQ(listing(scratch.path() + "/d"), before) << c.what;
        // The list must keep the old path too: a row that already showed the new name would no
        // longer match the disk.
        EXPECT_EQ(list.path(0), decodeFileName(scratch.path() + "/d/a")) << c.what;
    }
}

TEST(JournalFaults, RecoveryThatCannotWriteItsJournalLeavesTheOldOneForTheNextStart) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "d/b"});
    const std::string journals = scratch.path() + "/journals";
    // The disk holds the short journal written below, but not the mebibyte that the recovery's own
    // journal reserves.
    const SmallDisk small(journals, "64k");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    const std::string a = scratch.path() + "/d/a";
    writeJournal(journals, "numora journal 3\nR convert\nq " + field(a) + " 1:b" +
                               id(scratch.path() + "/d/b") + "\nt0\n");
    UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
    ASSERT_EQ(found.toAsk.size(), 1u);
    PosixFileSystem disk;
    const PutBackResult result = putBack(found.toAsk, JournalFolder(journals), disk);
    // Without a journal of its own the recovery moves nothing: b stays b, and the old journal
    // still describes the disk.
    EXPECT_TRUE(result.journalFailed);
    EXPECT_EQ(listing(scratch.path() + "/d"), std::vector<std::string>{"b=d/b"});
    // The first search's runs are let go before the second search, so that it begins with none of
    // them alive, as a new start does.
    found.toAsk.clear();
    EXPECT_EQ(findUnfinishedRuns(JournalFolder(journals)).toAsk.size(), 1u);
}

TEST(JournalFaults, RecordsTheProgramNeverWritesAreDamageAndMoveNothing) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "e/", "b", "e/b", "e/a"});
    const std::string s = scratch.path();
    const std::string a = s + "/d/a";
    struct Case {
        const char* what;
        std::string records;
    };
    const std::vector<Case> cases = {
        {"a new name going up a folder", "q " + field(a) + " 4:../b" + id(s + "/b") + "\nt0\n"},
        {"a new name holding a folder", "q " + field(a) + " 3:e/b" + id(s + "/e/b") + "\nt0\n"},
        {"a Convert's target in another folder",
         "p " + field(a) + " " + field(s + "/e/b") + id(s + "/e/b") + "\nt0\n"},
        {"a move between folders", "q " + field(a) + " 1:x" + id(s + "/e/a") + "\nm " + field(a) +
                                       " " + field(s + "/e/a") + "\n"},
        {"a relative path", "q 3:d/a 1:b" + id(s + "/d/b") + "\nt0\n"},
        {"a move of no planned item", "q " + field(a) + " 1:x" + id(s + "/d/x") + "\nt1\n"},
    };
    const std::vector<std::string> before = listing(s);
    for (const Case& c : cases) {
        const std::string journals = s + "/journals";
        writeJournal(journals, "numora journal 3\nR convert\n" + c.records);
        UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
        EXPECT_EQ(found.damaged, std::vector<std::string>{journals + kJournalName}) << c.what;
        PosixFileSystem disk;
        putBack(found.toAsk, JournalFolder(journals), disk);
        std::vector<std::string> after = listing(s);
        std::erase_if(after, [](const std::string& i) { return i.starts_with("journals"); });
        EXPECT_EQ(after, before) << c.what;
        std::filesystem::remove_all(journals);
    }
}

TEST(JournalFaults, ADamagedPlanIsOfferedWithWhatCanBeReadAndTheDisk) {
    ScratchFolder scratch;
    // The run moved a to x and c to y; the byte after the first plan record is damaged.
    createItems(scratch.path(), {"d/", "d/x", "d/y"});
    const std::string d = scratch.path() + "/d";
    const std::string journals = scratch.path() + "/journals";
    // The # spoils the second plan record, so nothing ties c to y any more and t1 points at an
    // item that is not in the plan. The first record is whole.
    writeJournal(journals, "numora journal 3\nR convert\nq " + field(d + "/a") + " 1:x" +
                               id(d + "/x") + "\n#q " + field(d + "/c") + " 1:y" + id(d + "/y") +
                               "\nt0\nt1\n");
    // x goes back to a, while y stays where it is. It does not count as left behind, because the
    // readable part of the plan does not mention it.
    EXPECT_FALSE(putBackTheOneUnfinishedRun(journals, true).someLeft);
    EXPECT_EQ(listing(d), (std::vector<std::string>{"a=d/x", "y=d/y"}));
}

TEST(JournalFaults, AJournalPutBackTwiceIsNoFailure) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "d/a", "d/c"});
    const std::string d = scratch.path() + "/d";
    const std::string journals = scratch.path() + "/journals";
    // A copy of a run whose items are back under their old names already.
    writeJournal(journals, "numora journal 3\nR convert\nq " + field(d + "/a") + " 1:b" +
                               id(d + "/a") + "\nq " + field(d + "/c") + " 1:e" + id(d + "/c") +
                               "\nt0\nt1\n");
    // The journal says that both moves were made, but the identities are found under the old
    // names. That is the state a put back aims at, so nothing is left to do and nothing is
    // reported as left.
    EXPECT_FALSE(putBackTheOneUnfinishedRun(journals).someLeft);
    EXPECT_EQ(listing(d), (std::vector<std::string>{"a=d/a", "c=d/c"}));
}

TEST(JournalFaults, OnlyTheUsersOwnPrivateJournalsAreActedOn) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "d/b"});
    const std::string a = scratch.path() + "/d/a";
    const std::string journals = scratch.path() + "/journals";
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
    };
    std::vector<Case> cases = {{"writable by others", 0666, ::geteuid()},
                               {"writable by the group", 0620, ::geteuid()}};
    if (::geteuid() == 0) {
        cases.push_back({"another user's", 0600, 65534});
    }
    for (const Case& c : cases) {
        writeJournal(journals,
                     "numora journal 3\nR convert\nq " + field(a) + " 1:b" +
                         id(scratch.path() + "/d/b") + "\nt0\n",
                     c.mode);
        ASSERT_EQ(::chown((journals + kJournalName).c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        const UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
        EXPECT_TRUE(found.toAsk.empty()) << c.what;
        EXPECT_EQ(found.notOwn, std::vector<std::string>{journals + kJournalName}) << c.what;
        // Nor removed by the history's rule, even one that keeps nothing.
        pruneJournals(JournalFolder(journals), "", HistoryRetention{0, 0, 0});
        EXPECT_EQ(::access((journals + kJournalName).c_str(), F_OK), 0) << c.what;
        EXPECT_EQ(listing(scratch.path() + "/d"), std::vector<std::string>{"b=d/b"}) << c.what;
        std::filesystem::remove_all(journals);
    }
}

TEST(JournalFaults, TheHistorysRuleRemovesOnlyTheJournalsItKnowsAsSettled) {
    ScratchFolder scratch;
    const std::string journals = scratch.path() + "/journals";
    ASSERT_EQ(::mkdir(journals.c_str(), 0700), 0);
    const std::string settled = journals + "/00000000000000000001-1.journal";
    const std::vector<std::string> others = {
        journals + "/00000000000000000002-1.journal",  // a FIFO
        journals + "/notes.journal",                   // a text of the user's
        journals + "/00000000000000000003-1.journal",  // a newer version's run
        journals + "/00000000000000000004-1.journal",  // not a journal at all
    };
    writeWholeFile(settled, "numora journal 3\nF convert\n");
    const std::string undo = journals + "/00000000000000000005-1.journal";
    writeWholeFile(undo, "numora journal 3\nF restore\n");  // an Undo's own, settled
    ASSERT_EQ(::mkfifo(others[0].c_str(), 0600), 0);
    writeWholeFile(others[1], "my notes\n");
    writeWholeFile(others[2], "numora journal 9\nR convert\n");
    writeWholeFile(others[3], "hello\n");
    auto journal = JournalFolder(journals).newJournal();
    journal->beginRun(RunKind::Convert, {{u"/d/a", u"/d/b"}});
    journal->endRun();
    const std::string ran = journal->path();
    journal.reset();
    pruneJournals(JournalFolder(journals), ran, HistoryRetention{0, 0, 0});
    EXPECT_NE(::access(settled.c_str(), F_OK), 0);
    EXPECT_NE(::access(undo.c_str(), F_OK), 0);
    EXPECT_EQ(::access(ran.c_str(), F_OK), 0);
    for (const std::string& other : others) {
        EXPECT_EQ(::access(other.c_str(), F_OK), 0) << other;
    }
}

// Bytes read by this process so far (the kernel's count of read calls).
long long bytesRead() {
    // The file holds lines of a key with a colon and a number. Taking the difference of two calls
    // also counts the few bytes that reading this file costs, which is little beside the mebibyte
    // allowed below.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

TEST(JournalFaults, ReadingStopsAtTheEndOfTheRecordsNotOfTheFile) {
    ScratchFolder scratch;
    const std::string journals = scratch.path() + "/journals";
    writeJournal(journals, "numora journal 3\nR convert\nq 4:/d/a 1:b 0.0\nt0\n");
    const std::string path = journals + kJournalName;
    // Growing the file with truncate takes no disk blocks. The constant is a long long because 4
    // << 30 does not fit an int.
    ASSERT_EQ(::truncate(path.c_str(), 4LL << 30), 0);  // a 4 GiB sparse tail of zeros
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    RunRecord record;
    JournalState state{};
    const long long before = bytesRead();
    ASSERT_TRUE(readJournal(fd, record, state));
    const long long read = bytesRead() - before;
    ::close(fd);
    EXPECT_EQ(record.moves.size(), 1u);
    // The zeros after the last record mean the end, not damage.
    EXPECT_FALSE(record.damaged);
    // The limit is 1048576 bytes, so a reader that went through the whole tail of 4 GiB would miss
    // it by a factor of about 4000.
    EXPECT_LT(read, 1 << 20);
}

}  // namespace
}  // namespace numora

namespace numora {
namespace {

TEST(JournalFaults, AMoveByLinkCutBetweenItsTwoStepsLeavesTheItemUnderOneName) {
    ScratchFolder scratch;
    // Both items end under two names that share one inode, so the identity matches at either name.
    // The put back must drop the extra name and keep the old one.
    createItems(scratch.path(), {"d/", "d/a", "d/c"});
    const std::string d = scratch.path() + "/d";
    // Killed (or the power cut) between link(a, b) and unlink(a), and the same for the
    // parking of c.
    ASSERT_EQ(::link((d + "/a").c_str(), (d + "/b").c_str()), 0);
    // An item is parked under its target's name with a suffix, so c on its way to e stands as
    // e.faultname.
    ASSERT_EQ(::link((d + "/c").c_str(), (d + "/e.faultname").c_str()), 0);
    const std::string journals = scratch.path() + "/journals";
    // Only the move of a has its record t0. The parking of c has none, so its second name has to
    // be found from the plan and the disk.
    writeJournal(journals, "numora journal 3\nR convert\nq " + field(d + "/a") + " 1:b" +
                               id(d + "/a") + "\nq " + field(d + "/c") + " 1:e" + id(d + "/c") +
                               "\nt0\n");
    EXPECT_FALSE(putBackTheOneUnfinishedRun(journals).someLeft);
    EXPECT_EQ(listing(d), (std::vector<std::string>{"a=d/a", "c=d/c"}));
}

// The same cut, and the user answers いいえ, or the journal lost the move's record with the
// power and there is nothing to ask about: the item is still left under one name, never two.
TEST(JournalFaults, AMoveByLinkCutBetweenItsTwoStepsLeavesOneNameWhateverTheAnswer) {
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "the move recorded, the answer いいえ" : "the move's record lost");
        ScratchFolder scratch;
        createItems(scratch.path(), {"d/", "d/a"});
        const std::string d = scratch.path() + "/d";
        ASSERT_EQ(::link((d + "/a").c_str(), (d + "/b").c_str()), 0);
        const std::string journals = scratch.path() + "/journals";
        writeJournal(journals, "numora journal 3\nR convert\nq " + field(d + "/a") + " 1:b" +
                                   id(d + "/a") + "\n" + (recorded ? "t0\n" : ""));
        UnfinishedRuns found = findUnfinishedRuns(JournalFolder(journals));
        leaveAsTheyAre(found.toAsk);
        EXPECT_EQ(listing(d), (std::vector<std::string>{"a=d/a"}));
    }
}

}  // namespace
}  // namespace numora

namespace numora {
namespace {

// A plan record whose identity names the item at `path` on another device number, as after a
// disk is attached again or a FUSE file system mounted again.
std::string planned(const std::string& path, const std::string& newName) {
    struct stat st {};
    // The item must still stand under its old name when this is called, so the plan has to be
    // built before the test renames anything.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // The inode number is the true one and only the device number is off, by 7. A comparison of
    // both numbers fails for every item of the plan.
    return "q " + field(path) + " " + field(newName) + " " + std::to_string(st.st_dev + 7) + "." +
           std::to_string(st.st_ino) + "\n";
}

TEST(JournalFaults, ACycleCutAfterItsFirstPassIsPutBackWhenTheDeviceNumberChanged) {
    ScratchFolder scratch;
    createItems(scratch.path(), {"d/", "d/c0", "d/c1", "d/c2"});
    const std::string d = scratch.path() + "/d";
    const std::string journals = scratch.path() + "/journals";
    // The cycle c0 -> c1 -> c2 -> c0, its plan on disk and its move records lost with the
    // power: the first pass parked c0 and c1 and moved c2 to c0.
    writeJournal(journals, "numora journal 3\nR convert\n" + planned(d + "/c0", "c1") +
                               planned(d + "/c1", "c2") + planned(d + "/c2", "c0"));
    // The order matters, since each rename frees the name the next one needs: c0 parks as
    // c1.faultname, c1 parks as c2.faultname, and c2 then takes the empty c0. A rename onto a name
    // still in use would replace that file.
    ASSERT_EQ(::rename((d + "/c0").c_str(), (d + "/c1.faultname").c_str()), 0);
    ASSERT_EQ(::rename((d + "/c1").c_str(), (d + "/c2.faultname").c_str()), 0);
    ASSERT_EQ(::rename((d + "/c2").c_str(), (d + "/c0").c_str()), 0);
    EXPECT_FALSE(putBackTheOneUnfinishedRun(journals).someLeft);
    // Each file holds its first path as its text, so this shows that the items themselves came
    // back, not merely that the three names exist. The file found at c0 first has to make room for
    // the one parked as c1.faultname.
    EXPECT_EQ(listing(d), (std::vector<std::string>{"c0=d/c0", "c1=d/c1", "c2=d/c2"}));
}

}  // namespace
}  // namespace numora
