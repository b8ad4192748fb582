// Convert deciding ahead of its moves, with a mover that makes them on its own thread, as the
// window runs it: whatever the mover finds refused, the run ends as the moves made one by one
// would leave it, journal included.
#include "core/moves_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert_cases.h"
#include "core/journalled_run.h"
#include "core/restore.h"
#include "exfat_volume.h"
#include "journalled_convert.h"
#include "platform/journal_file.h"
#include "platform/run_history.h"
#include "random_plans.h"

namespace numora {
namespace {

TEST(MovesAhead, WorkedCasesWhereNamesHeedCase) {
    ScratchFolder parent;
    runConvertCases(parent.path(), NameCase::Heeded, makeMovingFolderListingFileSystem);
}

TEST_F(ExfatVolumeTest, MovesAheadWorkedCasesWhereNamesIgnoreCase) {
    runConvertCases(root(), NameCase::Ignored, makeMovingFolderListingFileSystem);
}

// Another program strikes while moves wait for the mover: they are refused there, and the
// run takes its steps back; nothing is lost, and undisturbed plans answer as one by one.
TEST(MovesAhead, RandomPlansAnswerAsOverThePlainFileSystem) {
    ScratchFolder parent;
    expectSameAnswers(parent.path(), NameCase::Heeded, 300, 20261220,
                      makeMovingFolderListingFileSystem);
}

// What one run left: the items on disk, each entry's path and outcome, and the journal.
struct RunEnd {
    std::vector<std::string> disk;
    std::vector<std::string> paths;
    std::vector<EntryOutcome> outcomes;
    std::vector<std::string> records;
};

// Files f00 ... f39 renamed to g00 ... g39; after the folder was read (so that the reading
// does not know them), another program makes the files `taken` (some of the targets).
RunEnd convertWithTakenTargets(const FileSystemMaker& makeFileSystem,
                               const std::vector<std::string>& taken, bool undo) {
    ScratchFolder folder;
    ScratchFolder journals;
    EntryList list;
    for (int i = 0; i < 40; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        writeWholeFile(folder.path() + "/f" + n, "f" + n);
        list.appendPath(decodeFileName(folder.path() + "/f" + n));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list.setNewName(i, u"g" + list.presentName(i).substr(1));
    }
    const std::unique_ptr<FileSystem> fileSystem = makeFileSystem(list);
    fileSystem->exists(list.path(0));  // the folder is read now
    for (const std::string& name : taken) {
        writeWholeFile(folder.path() + "/" + name, "other " + name);
    }
    JournalFile journal(journals.path());
    const ConvertResult result = convertPathsWithJournal(list, *fileSystem, journal);

    RunEnd end;
    end.disk = listing(folder.path());
    for (std::size_t i = 0; i < list.size(); ++i) {
        end.paths.push_back(encodeFileName(list.path(i).substr(folder.path().size())));
    }
    end.outcomes = result.outcomes;
    RunRecord record;
    JournalState state{};
    EXPECT_TRUE(journal.read(record, state));
    EXPECT_EQ(state, JournalState::Finished);
    const std::size_t root = folder.path().size() + 1;
    for (const RunRecord::Move& move : record.moves) {
        end.records.push_back(encodeFileName(record.from(move)).substr(root) + " -> " +
                              encodeFileName(record.to(move)).substr(root) +
                              (move.refused ? " refused" : ""));
    }
    if (undo) {
        // The journal takes the run back, its moves made by a mover as the window's Undo
        // makes them: every file under its old name, the others' files untouched.
        PosixFileSystem disk;
        const posix::OpenMoveQueue mover(disk.moveQueue(), kTestBatch);
        JournalFile undoJournal(journals.path());
        const RestoreResult restored = restoreRun(record, PathStyle::Posix, disk, undoJournal, {});
        EXPECT_FALSE(restored.someLeft);
        std::vector<std::string> back;
        for (int i = 0; i < 40; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            back.push_back("f" + n + "=f" + n);
        }
        for (const std::string& name : taken) {
            back.push_back(name + "=other " + name);
        }
        std::sort(back.begin(), back.end());
        EXPECT_EQ(listing(folder.path()), back);
    }
    return end;
}

// Targets taken where the mover meets them: early, in the middle of a full queue, last.
TEST(MovesAhead, RefusedMovesEndTheRunAsMovesMadeOneByOne) {
    const std::vector<std::vector<std::string>> cases = {
        {"g00"}, {"g05", "g06", "g20"}, {"g39"}, {"g01", "g02", "g03", "g04", "g38"}};
    for (const std::vector<std::string>& taken : cases) {
        SCOPED_TRACE(taken.front());
        const RunEnd oneByOne = convertWithTakenTargets(makeFolderListingFileSystem, taken, false);
        const RunEnd ahead =
            convertWithTakenTargets(makeMovingFolderListingFileSystem, taken, true);
        EXPECT_EQ(ahead.disk, oneByOne.disk);
        EXPECT_EQ(ahead.paths, oneByOne.paths);
        EXPECT_EQ(ahead.outcomes, oneByOne.outcomes);
        EXPECT_EQ(ahead.records, oneByOne.records);
        for (const std::string& name : taken) {
            EXPECT_NE(std::find(ahead.disk.begin(), ahead.disk.end(),
                                name + ".faultname=f" + name.substr(1)),
                      ahead.disk.end());
        }
    }
}

// Undo whose moves back meet old names taken since (by files another program made there):
// those items stay and are reported, the others go back, exactly as with moves made one by
// one.
std::pair<std::vector<std::string>, std::size_t> undoWithOldNamesTaken(bool withMover) {
    ScratchFolder folder;
    ScratchFolder journals;
    std::vector<std::pair<std::string, std::string>> renames;
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(100 + i);
        writeWholeFile(folder.path() + "/f" + n, "f" + n);
        renames.push_back({"f" + n, "g" + n});
    }
    const JournalFolder history(journals.path());
    convertInFolder(folder.path(), renames, history);
    for (const char* name : {"f103", "f150", "f151", "f219"}) {
        writeWholeFile(folder.path() + std::string("/") + name, "other");
    }
    const UndoableRun run = newestUndoableRun(history);
    EXPECT_NE(run.journal, nullptr);
    PosixFileSystem disk;
    std::optional<posix::OpenMoveQueue> mover;
    if (withMover) {
        mover.emplace(disk.moveQueue(), kTestBatch);
    }
    const std::unique_ptr<JournalFile> undoJournal = history.newJournal();
    const RestoreResult restored = restoreRun(run.record, PathStyle::Posix, disk, *undoJournal, {});
    EXPECT_TRUE(restored.someLeft);
    return {listing(folder.path()), restored.moved.size()};
}

TEST(MovesAhead, UndoMeetingTakenOldNamesEndsAsMovesMadeOneByOne) {
    const auto oneByOne = undoWithOldNamesTaken(false);
    const auto ahead = undoWithOldNamesTaken(true);
    EXPECT_EQ(ahead, oneByOne);
    EXPECT_EQ(ahead.second, 116u);
    EXPECT_NE(std::find(ahead.first.begin(), ahead.first.end(), "g150=f150"), ahead.first.end());
}

// A stop while moves wait: the run ends after the move in hand, with every entry's path
// naming its item and the journal telling each move made.
class StopAfter final : public WorkProgress {
public:
    explicit StopAfter(std::size_t steps) : steps_(steps) {}
    void advanced(std::size_t done, std::size_t) override { done_ = done; }
    bool stopRequested() override { return done_ >= steps_; }

private:
    std::size_t steps_;
    std::size_t done_ = 0;
};

TEST(MovesAhead, AStopLeavesEveryPathNamingItsItem) {
    ScratchFolder folder;
    ScratchFolder journals;
    EntryList list;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "f" + std::to_string(1000 + i);
        writeWholeFile(folder.path() + "/" + name, name);
        list.appendPath(decodeFileName(folder.path() + "/" + name));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list.setNewName(i, u"g" + list.presentName(i).substr(1));
    }
    MovingFolderListingFileSystem fileSystem(list);
    JournalFile journal(journals.path());
    StopAfter stop(700);  // with batches handed over and one being filled
    const ConvertResult result = convertPathsWithJournal(list, fileSystem, journal, stop);
    EXPECT_TRUE(result.stopped);

    std::size_t renamed = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = encodeFileName(list.path(i));
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(readWholeFile(path), "f" + name.substr(1)) << path;
        const bool moved = name[0] == 'g';
        EXPECT_EQ(result.outcomes[i], moved ? EntryOutcome::Renamed : EntryOutcome::Stopped);
        renamed += moved ? 1 : 0;
    }
    // The moves still waiting when the stop came were dropped, untried.
    EXPECT_GT(renamed, 0u);
    EXPECT_LE(renamed, 700u);
    RunRecord record;
    JournalState state{};
    ASSERT_TRUE(journal.read(record, state));
    EXPECT_EQ(record.moves.size(), renamed);
}

}  // namespace
}  // namespace numora
