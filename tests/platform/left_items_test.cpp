// What an Undo left of a run, kept beside its journal: read back by a later start, replaced by
// the next Undo's list, gone once the run is undone in full or its journal goes; a list that
// is not the program's own is never read.
#include "platform/left_items_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/restore.h"
#include "journalled_convert.h"
#include "platform/file_name_codec.h"
#include "platform/posix_file_system.h"
#include "platform/run_export.h"
#include "platform/run_history.h"
#include "scratch_folder.h"

namespace numora {
namespace {

class LeftItemsTest : public FolderRunTest {
public:
    // The run taken back as the window's Undo does it, what was left kept with it.
    RestoreResult undo(const std::string& name) {
        std::unique_ptr<JournalFile> own;
        return undoRun(name, own, true);
    }

    // What a later start reads of the run: its state in the history, and its list as
    // "where:reason:old name" (names in the folder d).
    std::pair<HistoryState, std::vector<std::string>> kept(const std::string& name) const {
        const std::vector<HistoryRun> history = readHistory(journals);
        EXPECT_EQ(history.size(), 1u);
        std::vector<LeftItem> left;
        const std::unique_ptr<JournalFile> journal = journals.take(name);
        EXPECT_NE(journal, nullptr);
        if (journal != nullptr) {
            journal->leftItems(left);
        }
        std::vector<std::string> shown;
        for (const LeftItem& item : left) {
            shown.push_back(encodeFileName(item.at).substr(files.size() + 1) + ":" +
                            std::to_string(static_cast<int>(item.reason)) + ":" +
                            encodeFileName(item.oldName).substr(files.size() + 1));
        }
        return {history.empty() ? HistoryState::Converted : history[0].state, shown};
    }

    std::string listPath(const std::string& name) const {
        return leftItemsPath(journals.path() + "/" + name);
    }
};

const std::string kGone = std::to_string(static_cast<int>(LeftItem::Reason::Gone));
const std::string kTaken = std::to_string(static_cast<int>(LeftItem::Reason::OldNameTaken));

// The user puts things right step by step; each Undo again takes back what it can and keeps
// what it left in place of the list before.
TEST_F(LeftItemsTest, EachUndoReplacesTheListUntilTheRunIsUndoneInFull) {
    const std::string run = convert({{"a", "x"}, {"b", "y"}, {"c", "z"}});
    writeWholeFile(files + "/b", "new");  // someone else's file under an old name

    EXPECT_TRUE(undo(run).someLeft);
    EXPECT_EQ(kept(run), std::pair(HistoryState::PartlyUndone,
                                   std::vector<std::string>{"y:" + kTaken + ":b"}));
    struct stat st {};
    ASSERT_EQ(::stat(listPath(run).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The blocking file goes, but the item was moved away meanwhile.
    ::unlink((files + "/b").c_str());
    ASSERT_EQ(::rename((files + "/y").c_str(), (files + "/w").c_str()), 0);
    EXPECT_TRUE(undo(run).someLeft);
    EXPECT_EQ(kept(run),
              std::pair(HistoryState::PartlyUndone, std::vector<std::string>{"y:" + kGone + ":b"}));

    ASSERT_EQ(::rename((files + "/w").c_str(), (files + "/y").c_str()), 0);
    EXPECT_FALSE(undo(run).someLeft);
    EXPECT_EQ(listing(files), (std::vector<std::string>{"a=d/a", "b=d/b", "c=d/c"}));
    EXPECT_EQ(kept(run), std::pair(HistoryState::Undone, std::vector<std::string>{}));
    EXPECT_FALSE(std::filesystem::exists(listPath(run)));
    EXPECT_FALSE(anyUndoableRun(journals));
}

// Names as the file system has them come back byte for byte, with the reason's system error.
TEST_F(LeftItemsTest, AListReadsBackAsItWasKept) {
    const std::string journal = journals.path() + "/01765958400123456789-4711.journal";
    std::filesystem::create_directories(journals.path());
    const std::vector<LeftItem> left = {
        {decodeFileName("/d/\xFF 写真.txt"), u"/d/a b", LeftItem::Reason::Replaced, 0},
        {u"/d/y", u"/e/b", LeftItem::Reason::Refused, EACCES},
    };
    ASSERT_TRUE(keepLeftItems(journal, left));
    EXPECT_EQ(leftItemsPath(journal), journals.path() + "/01765958400123456789-4711.left");
    std::vector<LeftItem> read;
    ASSERT_TRUE(readLeftItems(journal, read));
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i].at, left[i].at) << i;
        EXPECT_EQ(read[i].oldName, left[i].oldName) << i;
        EXPECT_EQ(read[i].reason, left[i].reason) << i;
        EXPECT_EQ(read[i].systemError, left[i].systemError) << i;
    }
    EXPECT_EQ(listing(journals.path()),
              (std::vector<std::string>{"01765958400123456789-4711.left=" +
                                        readWholeFile(leftItemsPath(journal))}))
        << "no hidden file stays behind";
}

TEST_F(LeftItemsTest, AListThatIsNotTheProgramsOwnIsNotRead) {
    const std::string journal = journals.path() + "/01765958400123456789-4711.journal";
    const std::string list = leftItemsPath(journal);
    std::filesystem::create_directories(journals.path());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"writable by the group",
         [&] {
             keepLeftItems(journal, {{u"/d/y", u"/d/b"}});
             ::chmod(list.c_str(), 0620);
         }},
        {"a symbolic link to a list",
         [&] {
             keepLeftItems(scratch.path() + "/elsewhere.journal", {{u"/d/y", u"/d/b"}});
             ::symlink((scratch.path() + "/elsewhere.left").c_str(), list.c_str());
         }},
        {"cut short", [&] { writeWholeFile(list, "numora left 1\nl 4:/d/y 4:/d/b t"); }},
        {"a record the program never writes",
         [&] { writeWholeFile(list, "numora left 1\nl 4:/d/y 4:/d/b x 0\n"); }},
        {"a newer version", [&] { writeWholeFile(list, "numora left 2\n"); }},
    };
    for (const Case& c : cases) {
        ::unlink(list.c_str());
        c.make();
        std::vector<LeftItem> read = {{u"/stale", u"/stale"}};
        EXPECT_FALSE(readLeftItems(journal, read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

// A list goes with its journal; a hidden one that a killed writer left goes once its journal
// is free; the list of a journal still there stays.
TEST_F(LeftItemsTest, KeepingTheHistoryDropsListsWhoseJournalIsGone) {
    const std::string run = convert({{"a", "x"}});
    const std::string path = journals.path() + "/" + run;
    ASSERT_TRUE(keepLeftItems(path, {{u"/d/x", u"/d/a"}}));
    const std::string orphan = journals.path() + "/01000000000000000000-1.journal";
    ASSERT_TRUE(keepLeftItems(orphan, {{u"/d/q", u"/d/r"}}));
    const std::string hidden = journals.path() + "/." + run.substr(0, run.find('.')) + ".left";
    writeWholeFile(hidden, "numora left 1\n");
    ::chmod(hidden.c_str(), 0600);
    const std::string notOurs = journals.path() + "/notes.left";
    writeWholeFile(notOurs, "");

    pruneJournals(journals, {});
    EXPECT_TRUE(std::filesystem::exists(leftItemsPath(path)));
    EXPECT_FALSE(std::filesystem::exists(leftItemsPath(orphan)));
    EXPECT_FALSE(std::filesystem::exists(hidden));
    EXPECT_TRUE(std::filesystem::exists(notOurs)) << "not a name the program makes";

    ::unlink(path.c_str());
    pruneJournals(journals, {});
    EXPECT_FALSE(std::filesystem::exists(leftItemsPath(path)));
}

// 書き出し...: the items left are marked in a third column, with where each stands; the
// others' lines are as before.
TEST(RunExportOfAPartlyUndoneRun, MarksTheItemsLeft) {
    ScratchFolder scratch;
    RunRecord record;
    record.plan = {{u"/d/a", u"/d/写真 1.txt"}, {u"/d/b", u"/d/写真 2.txt"}};
    record.moves = {{u"/d/a", u"/d/写真 1.txt", false}, {u"/d/b", u"/d/写真 2.txt", false}};
    record.finished = true;
    const std::string file = scratch.path() + "/run.tsv";
    ASSERT_TRUE(exportRun(record, std::int64_t{1797499805} * 1000000000, file,
                          {{u"/d/写真 2.txt", u"/d/b", LeftItem::Reason::OldNameTaken, 0}}));
    const std::string text = readWholeFile(file);
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "/d/a\t/d/写真 1.txt\n"
              "/d/b\t/d/写真 2.txt\t元に戻せなかった：元の名前は使われています\n");
}

}  // namespace
}  // namespace numora
