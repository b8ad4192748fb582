// Undo of a run from the history after the disk changed: only what is still the run's own
// goes back, nothing is replaced, and every item is either back or named with its reason.
#include "platform/run_history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/journalled_run.h"
#include "core/path_parts.h"
#include "core/restore.h"
#include "journalled_convert.h"
#include "platform/file_name_codec.h"
#include "platform/posix_file_system.h"
#include "platform/run_export.h"
#include "scratch_folder.h"

namespace numora {
namespace {

// Sets or clears a file's immutable flag (refused where the file system has none).
bool setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      ((flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL), true) &&
                      ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

class RunHistoryTest : public FolderRunTest {
public:
    // The run taken back and marked undone; the Undo's own journal is kept in undoJournal.
    RestoreResult undo(const std::string& name) { return undoRun(name, undoJournal, false); }

    std::unique_ptr<JournalFile> undoJournal;
};

std::string reasons(const RestoreResult& result) {
    std::string out;
    for (const LeftItem& item : result.left) {
        const std::string at = encodeFileName(item.at);
        out += at.substr(at.rfind('/') + 1) + ":" + std::to_string(static_cast<int>(item.reason)) +
               " ";
    }
    return out;
}

TEST_F(RunHistoryTest, UndoTakesBackOnlyWhatIsStillTheRunsOwn) {
    struct Case {
        const char* what;
        // What another program does to the disk after the run (a->x, b->y, c->z); false when
        // this file system cannot do it here.
        std::function<bool(RunHistoryTest&)> change;
        std::vector<std::string> expected;  // the folder's listing after Undo
        std::string left;                   // the items left, with their reasons
    };
    const auto gone = std::to_string(static_cast<int>(LeftItem::Reason::Gone));
    const auto replaced = std::to_string(static_cast<int>(LeftItem::Reason::Replaced));
    const auto taken = std::to_string(static_cast<int>(LeftItem::Reason::OldNameTaken));
    const auto refused = std::to_string(static_cast<int>(LeftItem::Reason::Refused));
    const Case cases[] = {
        {"the renamed file deleted and a new one made under its name",
         [](RunHistoryTest& t) {
             ::unlink((t.files + "/z").c_str());
             writeWholeFile(t.files + "/z", "new");
             return true;
         },
         {"d/", "d/a=d/a", "d/b=d/b", "d/z=new"},
         "z:" + replaced + " "},
        {"a file made under an old name",
         [](RunHistoryTest& t) {
             writeWholeFile(t.files + "/c", "new");
             return true;
         },
         {"d/", "d/a=d/a", "d/b=d/b", "d/c=new", "d/z=d/c"},
         "z:" + taken + " "},
        {"the renamed file put back by hand and a new one made under its new name",
         [](RunHistoryTest& t) {
             writeWholeFile(t.files + "/new", "new");
             return ::rename((t.files + "/z").c_str(), (t.files + "/c").c_str()) == 0 &&
                    ::rename((t.files + "/new").c_str(), (t.files + "/z").c_str()) == 0;
         },
         {"d/", "d/a=d/a", "d/b=d/b", "d/c=d/c", "d/z=new"},
         ""},
        {"the renamed file replaced by a symbolic link",
         [](RunHistoryTest& t) {
             ::unlink((t.files + "/z").c_str());
             return ::symlink("x", (t.files + "/z").c_str()) == 0;
         },
         {"d/", "d/a=d/a", "d/b=d/b", "d/z->x"},
         "z:" + replaced + " "},
        {"the folder renamed",
         [](RunHistoryTest& t) {
             return ::rename(t.files.c_str(), (t.scratch.path() + "/e").c_str()) == 0 &&
                    ::mkdir(t.files.c_str(), 0755) == 0;
         },
         {"d/", "e/", "e/x=d/a", "e/y=d/b", "e/z=d/c"},
         "x:" + gone + " y:" + gone + " z:" + gone + " "},
        {"a renamed file that cannot be renamed (immutable)",
         [](RunHistoryTest& t) { return setImmutable(t.files + "/z", true); },
         {"d/", "d/a=d/a", "d/b=d/b", "d/z=d/c"},
         "z:" + refused + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(files);
        SetUp();
        const std::string run = convert({{"a", "x"}, {"b", "y"}, {"c", "z"}});
        ASSERT_EQ(listing(files), (std::vector<std::string>{"x=d/a", "y=d/b", "z=d/c"}));
        if (!c.change(*this)) {
            ADD_FAILURE() << "the change cannot be made here";
            continue;
        }
        const RestoreResult result = undo(run);
        setImmutable(files + "/z", false);
        std::vector<std::string> now = listing(scratch.path());
        std::erase_if(now, [](const std::string& item) { return item.starts_with("journals/"); });
        EXPECT_EQ(now, c.expected);
        EXPECT_EQ(reasons(result), c.left);
        EXPECT_EQ(result.someLeft, !c.left.empty());
        std::filesystem::remove_all(scratch.path() + "/d");
        std::filesystem::remove_all(scratch.path() + "/e");
    }
}

// An older run whose items a later run moved again is taken back only where its items still
// stand; taking back the later run first puts everything back.
TEST_F(RunHistoryTest, AnOlderRunGoesBackOnlyWhereALaterRunLeftItsItems) {
    const std::string first = convert({{"a", "x"}, {"b", "y"}});
    const std::string second = convert({{"x", "p"}});
    RestoreResult result = undo(first);
    EXPECT_EQ(listing(files), (std::vector<std::string>{"b=d/b", "c=d/c", "p=d/a"}));
    EXPECT_EQ(reasons(result),
              "x:" + std::to_string(static_cast<int>(LeftItem::Reason::Gone)) + " ");

    result = undo(second);
    EXPECT_FALSE(result.someLeft);
    EXPECT_EQ(listing(files), (std::vector<std::string>{"b=d/b", "c=d/c", "x=d/a"}));
    const std::vector<HistoryRun> history = readHistory(journals);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].state, HistoryState::Undone);
    EXPECT_EQ(history[1].state, HistoryState::Undone);
    EXPECT_EQ(newestUndoableRun(journals).journal, nullptr);
    EXPECT_FALSE(anyUndoableRun(journals));
}

// The journal of an Undo says each move as it was made, also for an item whose folder moved
// under it: the file goes back to its old name where it stands, then its folder goes back.
// Two windows: Undo in one takes back its own run, never the newer run of another window
// still open (whose list shows the new names); once that program has ended, its run is the
// newest to take back.
TEST_F(RunHistoryTest, UndoTakesThisWindowsRunNotOneOfAnotherWindowStillOpen) {
    const std::string own = convert({{"a", "x"}});
    const std::string made = convert({{"b", "y"}});
    // The other window: a live process of this program, whose run the newer journal is.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string itsRun =
        made.substr(0, made.find('-') + 1) + std::to_string(other) + ".journal";
    ASSERT_EQ(
        ::rename((journals.path() + "/" + made).c_str(), (journals.path() + "/" + itsRun).c_str()),
        0);
    const auto newest = [&] {
        const UndoableRun run = newestUndoableRun(journals);
        return run.journal == nullptr ? std::string() : std::string(namePart(run.journal->path()));
    };
    EXPECT_EQ(newest(), own);
    EXPECT_TRUE(anyUndoableRun(journals));

    ::kill(other, SIGKILL);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    EXPECT_EQ(newest(), own) << "this window's own run comes first";
    ASSERT_TRUE(journals.take(own)->markUndone());
    EXPECT_EQ(newest(), itsRun);
}

TEST_F(RunHistoryTest, TheUndosJournalRecordsEachMoveAsMade) {
    createItems(files, {"e/", "e/f"});
    EXPECT_FALSE(undo(convert({{"e", "e2"}, {"e/f", "g"}})).someLeft);
    EXPECT_EQ(listing(files),
              (std::vector<std::string>{"a=d/a", "b=d/b", "c=d/c", "e/", "e/f=e/f"}));
    RunRecord undone;
    JournalState state{};
    ASSERT_TRUE(undoJournal->read(undone, state));
    std::vector<std::string> moves;
    for (const RunRecord::Move& move : undone.moves) {
        moves.push_back(encodeFileName(undone.from(move)).substr(files.size()) + " -> " +
                        encodeFileName(undone.to(move)).substr(files.size()));
    }
    EXPECT_EQ(moves, (std::vector<std::string>{"/e2/g -> /e2/f", "/e2 -> /e"}));
    // Its plan names each item by the identity the check before it found.
    ASSERT_EQ(undone.plan.size(), 2u);
    for (const auto& [k, now] : {std::pair<std::size_t, std::string>{0, "/e/f"}, {1, "/e"}}) {
        struct stat st {};
        ASSERT_EQ(::lstat((files + now).c_str(), &st), 0);
        EXPECT_EQ(undone.plan[k].identity.device, static_cast<std::uint64_t>(st.st_dev)) << now;
        EXPECT_EQ(undone.plan[k].identity.inode, static_cast<std::uint64_t>(st.st_ino)) << now;
    }
}

// 書き出し...: one line per item moved, Japanese as it is, a byte that is not UTF-8 as U+FFFD
// (as the list shows it); an item the run could not move is not among them.
TEST(RunExport, WritesTheRunsPairsAsUtf8Text) {
    ScratchFolder scratch;
    RunRecord record;
    const Text odd = decodeFileName("/d/\xFF\xFE.txt");
    record.plan = {{odd, u"/d/写真 1.txt"}, {u"/d/b", u"/d/写真 2.txt"}, {u"/d/c", u"/d/x"}};
    record.moves = {{odd, u"/d/写真 1.txt", false},
                    {u"/d/b", u"/d/写真 2.txt", false},
                    {u"/d/c", u"/d/x", true}};
    record.finished = true;
    const std::string file = scratch.path() + "/run.tsv";
    // 2026-12-17 09:30:05 UTC
    ASSERT_TRUE(exportRun(record, std::int64_t{1797499805} * 1000000000, file));
    const std::string text = readWholeFile(file);
    EXPECT_TRUE(text.starts_with("# Numora 2026-12-1")) << text;  // local time
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "/d/\xEF\xBF\xBD\xEF\xBF\xBD.txt\t/d/写真 1.txt\n/d/b\t/d/写真 2.txt\n");
    EXPECT_EQ(exportFileName(std::int64_t{1797499805} * 1000000000).substr(0, 14),
              "numora-2026121");
    EXPECT_FALSE(exportRun(record, 0, scratch.path() + "/no/such/folder/run.tsv"));
}

}  // namespace
}  // namespace numora
