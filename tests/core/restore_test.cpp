/*
 * Checks that a journalled run can be put back from its record, whether it finished or was killed
 * at any of its moves. Convert runs over items in memory and writes a MemoryJournal; restoreRun()
 * then reads that record, moves the items back and writes a journal of its own, from which a
 * killed restore can be finished in turn. The run cases are shared by the tests that kill, undo or
 * compare whole runs. Smaller tests use hand-written records to fix where items are taken to be,
 * in which order they return and when there is nothing to do.
 */
#include "core/restore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/entry_list.h"
#include "core/journalled_run.h"
#include "core/run_playback.h"
#include "memory_file_system.h"

namespace numora {
namespace {

using Kill = MemoryFileSystem::Kill;

// Widens unit by unit, which is right only for ASCII names like those in the run cases.
Text at(const std::string& name) {
    return u"/d/" + Text(name.begin(), name.end());
}

struct RunCase {
    const char* title;
    std::vector<std::string> disk;  // items in /d, each holding its own name
    std::vector<std::pair<std::string, std::string>> entries;  // name -> new name
};

const std::vector<RunCase>& runCases() {
    // Entries may clash with the disk on purpose. In "chain" the first entry wants /d/b while the
    // second entry's item still holds it, and "gone" or the "c" of "parking name taken" have no
    // item at all. Where x and x/f are both listed, moving x to y carries the file to /d/y/f, so
    // the path planned for it is no longer where it lies.
    static const std::vector<RunCase> cases = {
        {"chain", {"a", "b"}, {{"a", "b"}, {"b", "c"}}},
        {"swap", {"a", "b"}, {{"a", "b"}, {"b", "a"}}},
        {"three-cycle", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}},
        {"same new name twice, one stays parked", {"a", "b"}, {{"a", "x"}, {"b", "x"}}},
        {"new name held by an item not in the list", {"a", "x"}, {{"a", "x"}, {"b", "c"}}},
        {"parking name taken", {"a", "b", "b.faultname"}, {{"a", "b"}, {"c", "d"}}},
        {"an entry whose item had gone, its path taken by another",
         {"a", "c"},
         {{"gone", "y"}, {"a", "gone"}, {"c", "a"}}},
        {"a folder renamed before a file inside it", {"x", "x/f"}, {{"x", "y"}, {"x/f", "g"}}},
        {"a folder renamed after a file inside it", {"x", "x/f"}, {{"x/f", "g"}, {"x", "y"}}},
        {"a folder and a file inside it swapping names with its neighbour",
         {"x", "x/f", "x/g"},
         {{"x/f", "g"}, {"x", "y"}, {"x/g", "f"}}},
        {"cycle and chain mixed",
         {"a", "b", "c", "d", "e"},
         {{"d", "e"}, {"a", "b"}, {"e", "f"}, {"b", "c"}, {"c", "a"}}},
    };
    return cases;
}

void fill(MemoryFileSystem& fs, const RunCase& c) {
    for (const std::string& name : c.disk) {
        // The contents are the item's first name, so comparing whole maps shows an item that ended
        // up under another's name, which comparing paths alone would miss: after a swap the paths
        // are the same.
        fs.items[at(name)] = name;
    }
}

// The case's items as fill() makes them.
std::map<Text, std::string> itemsOf(const RunCase& c) {
    MemoryFileSystem fs;
    fill(fs, c);
    return fs.items;
}

EntryList listOf(const RunCase& c) {
    EntryList list(PathStyle::Posix);
    for (const auto& entry : c.entries) {
        list.appendPath(at(entry.first));
    }
    // The rows have to exist before the loop below sets a new name on each. Row i is entry i, as
    // the paths were appended in that order.
    list.AddListItems(0);
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const std::string& name = c.entries[i].second;
        list.setNewName(i, Text(name.begin(), name.end()));
    }
    return list;
}

// Makes the case's items on `fs` and runs Convert over them to its end; the run's journal.
MemoryJournal convertWhole(MemoryFileSystem& fs, const RunCase& c) {
    fill(fs, c);
    EntryList list = listOf(c);
    MemoryJournal journal;
    convertWithJournal(list, fs, journal);
    return journal;
}

// Runs Convert to its end; the number of moves it tries.
int movesOfWholeRun(const RunCase& c) {
    MemoryFileSystem fs;
    convertWhole(fs, c);
    // Refused moves count too, since the file system counts a move before trying it. The same case
    // makes the same moves each time, so every kill point from 1 to this number is reached.
    return fs.moves();
}

// Puts back the run in `journal`, as the next start does, with no kill.
RestoreResult recover(MemoryFileSystem& fs, const RunRecord& record) {
    // The file system goes on counting from the killed run, so the old kill point is taken away
    // rather than trusting that its number has passed.
    fs.killAt(0, Kill::None);
    MemoryJournal again;
    return restoreRun(record, PathStyle::Posix, fs, again);
}

TEST(Recovery, ConvertKilledAtAnyMovePutsEveryItemBack) {
    for (const RunCase& c : runCases()) {
        const int moves = movesOfWholeRun(c);
        for (int k = 1; k <= moves; ++k) {
            // Both sides of the move are tried because the kill can leave the item at either end
            // of it, and recovery has to find out which.
            for (Kill when : {Kill::BeforeMove, Kill::AfterMove}) {
                MemoryFileSystem fs;
                fill(fs, c);
                // A copy, taken before Convert moves anything; the recovered items must match it
                // in place and contents.
                const auto original = fs.items;
                EntryList list = listOf(c);
                MemoryJournal journal;
                fs.killAt(k, when);
                EXPECT_THROW(convertWithJournal(list, fs, journal), Killed);
                ASSERT_FALSE(journal.record.finished);

                const RestoreResult result = recover(fs, journal.record);
                EXPECT_EQ(fs.items, original) << c.title << ", killed at move " << k;
                EXPECT_FALSE(result.someLeft) << c.title << ", killed at move " << k;
            }
        }
    }
}

TEST(Recovery, UndoKilledAtAnyMoveIsFinishedAtTheNextStart) {
    for (const RunCase& c : runCases()) {
        MemoryFileSystem counting;
        const MemoryJournal countingJournal = convertWhole(counting, c);
        const int convertMoves = counting.moves();
        MemoryJournal countingUndo;
        restoreRun(countingJournal.record, PathStyle::Posix, counting, countingUndo);
        // One file system counts through both runs, so the undo's share is a difference. If
        // Convert tried 4 moves and the undo 3, the kill points set below are 5, 6 and 7, and
        // Convert always runs to its end first.
        const int undoMoves = counting.moves() - convertMoves;

        for (int k = 1; k <= undoMoves; ++k) {
            for (Kill when : {Kill::BeforeMove, Kill::AfterMove}) {
                MemoryFileSystem fs;
                const MemoryJournal convertJournal = convertWhole(fs, c);
                MemoryJournal undoJournal;
                fs.killAt(convertMoves + k, when);
                EXPECT_THROW(restoreRun(convertJournal.record, PathStyle::Posix, fs, undoJournal),
                             Killed);
                ASSERT_FALSE(undoJournal.record.finished);

                // Recovery reads the undo's journal, not Convert's. A killed restore is carried on
                // to its end instead of being reversed, so the items must be back where they were
                // before Convert.
                recover(fs, undoJournal.record);
                EXPECT_EQ(fs.items, itemsOf(c)) << c.title << ", Undo killed at move " << k;
            }
        }
    }
}

TEST(Undo, PutsEveryItemOfAFinishedRunBack) {
    for (const RunCase& c : runCases()) {
        MemoryFileSystem fs;
        const MemoryJournal journal = convertWhole(fs, c);
        ASSERT_TRUE(journal.record.finished);
        MemoryJournal undo;
        const RestoreResult result = restoreRun(journal.record, PathStyle::Posix, fs, undo);
        EXPECT_EQ(fs.items, itemsOf(c)) << c.title;
        EXPECT_FALSE(result.someLeft) << c.title;
        EXPECT_TRUE(undo.record.finished) << c.title;
        EXPECT_EQ(undo.record.kind, RunKind::Restore);
    }
}

TEST(Undo, TellsWhereEachMovedItemWent) {
    MemoryFileSystem fs;
    RunRecord record;
    record.plan = {{u"/d/a", u"/d/b"}, {u"/d/b", u"/d/c"}};
    // The third value says that the move was refused. Played through: a cannot take /d/b, is
    // parked at /d/b.faultname, b goes to /d/c, and a then takes the free /d/b. That leaves a at
    // /d/b and b at /d/c, as fs.items has it below.
    record.moves = {{u"/d/a", u"/d/b", true},
                    {u"/d/a", u"/d/b.faultname", false},
                    {u"/d/b", u"/d/c", false},
                    {u"/d/b.faultname", u"/d/b", false}};
    record.finished = true;
    fs.items = {{u"/d/b", "a"}, {u"/d/c", "b"}};
    MemoryJournal undo;
    const RestoreResult result = restoreRun(record, PathStyle::Posix, fs, undo);
    ASSERT_EQ(result.moved.size(), 2u);
    // The item moved last (a, now at b) goes back first.
    EXPECT_EQ(result.moved[0].from, u"/d/b");
    EXPECT_EQ(result.moved[0].to, u"/d/a");
    // This one has to come second: /d/b is free only after a has left it, and a move never
    // replaces an item.
    EXPECT_EQ(result.moved[1].from, u"/d/c");
    EXPECT_EQ(result.moved[1].to, u"/d/b");
    const std::map<Text, std::string> back{{u"/d/a", "a"}, {u"/d/b", "b"}};
    EXPECT_EQ(fs.items, back);
}

// A plan that describes its items, over a file system that cannot tell what an item is: the
// items that are there go back by the records, the one that is gone is named.
TEST(Undo, WhereTheFileSystemCannotTellItemsTheRecordsDecide) {
    MemoryFileSystem fs;
    RunRecord record;
    const ItemIdentity file{0, 0, 0, 'f', 1, 1797499805000000000};
    record.plan = {{u"/d/a", u"/d/x", file}, {u"/d/b", u"/d/y", file}};
    record.moves = {{u"/d/a", u"/d/x", false}, {u"/d/b", u"/d/y", false}};
    record.finished = true;
    record.identified = true;
    fs.items = {{u"/d/x", "a"}};
    MemoryJournal undo;
    const RestoreResult result = restoreRun(record, PathStyle::Posix, fs, undo);
    const std::map<Text, std::string> back{{u"/d/a", "a"}};
    EXPECT_EQ(fs.items, back);
    ASSERT_EQ(result.left.size(), 1u);
    // The missing item is named by the place where the records put it last, not by its old name
    // /d/b.
    EXPECT_EQ(result.left[0].at, u"/d/y");
    EXPECT_EQ(result.left[0].reason, LeftItem::Reason::Gone);
}

TEST(Undo, LeavesWhereItWasAnItemWhoseOldNameIsTakenOrThatIsGone) {
    MemoryFileSystem fs;
    fs.items = {{u"/d/a", "a"}, {u"/d/b", "b"}, {u"/d/c", "c"}};
    EntryList list(PathStyle::Posix);
    for (const char16_t* p : {u"/d/a", u"/d/b", u"/d/c"}) {
        list.appendPath(p);
    }
    list.AddListItems(0);
    list.setNewName(0, u"x");
    list.setNewName(1, u"y");
    list.setNewName(2, u"z");
    MemoryJournal journal;
    // Now a is at /d/x, b at /d/y and c at /d/z. The two changes below block the first and remove
    // the third, so only b can go back; the item that took /d/a must stay untouched.
    convertWithJournal(list, fs, journal);
    fs.items[u"/d/a"] = "another a";  // the old name of x is taken meanwhile
    fs.items.erase(u"/d/z");          // and the item z is gone

    MemoryJournal undo;
    const RestoreResult result = restoreRun(journal.record, PathStyle::Posix, fs, undo);
    EXPECT_TRUE(result.someLeft);
    const std::map<Text, std::string> after{{u"/d/a", "another a"}, {u"/d/x", "a"}, {u"/d/b", "b"}};
    EXPECT_EQ(fs.items, after);
    ASSERT_EQ(result.moved.size(), 1u);
    EXPECT_EQ(result.moved[0].from, u"/d/y");
    EXPECT_EQ(result.moved[0].to, u"/d/b");
}

// The swap of the header: killed around its last move.
TEST(PlacesToRestore, TheLastMoveOfAKilledRunIsSettledByTheDisk) {
    RunRecord record;
    record.plan = {{u"/d/a", u"/d/b"}, {u"/d/b", u"/d/a"}};
    // After the refusal, a is parked and b takes /d/a. The last move, from the parking name to
    // /d/b, is recorded without a refusal, which does not prove that it was made: the record is
    // the same for both disks below.
    record.moves = {{u"/d/a", u"/d/b", true},
                    {u"/d/a", u"/d/b.faultname", false},
                    {u"/d/b", u"/d/a", false},
                    {u"/d/b.faultname", u"/d/b", false}};
    struct Case {
        std::map<Text, std::string> disk;
        std::vector<std::pair<Text, Text>> places;  // now -> old name
    };
    // On the first disk a is still parked, so b was moved last and comes first. On the second a
    // has reached /d/b and comes first. There each target is still held by the other item, so
    // these are places to reach, not moves that can simply be made in turn.
    const std::vector<Case> cases = {
        {{{u"/d/b.faultname", "a"}, {u"/d/a", "b"}},
         {{u"/d/a", u"/d/b"}, {u"/d/b.faultname", u"/d/a"}}},
        {{{u"/d/b", "a"}, {u"/d/a", "b"}}, {{u"/d/b", u"/d/a"}, {u"/d/a", u"/d/b"}}},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.items = c.disk;
        std::vector<std::pair<Text, Text>> places;
        for (const PlannedMove& p : placesToRestore(record, PathStyle::Posix, fs)) {
            places.emplace_back(p.path, p.target);
        }
        EXPECT_EQ(places, c.places);
    }
}

TEST(NeedsRestoring, OnlyWhenSomeItemMayBeAwayFromItsOldName) {
    RunRecord convertRun;
    convertRun.plan = {{u"/d/a", u"/d/b"}};
    EXPECT_FALSE(needsRestoring(convertRun, PathStyle::Posix));  // killed before its first move
    convertRun.moves = {{u"/d/a", u"/d/b", true}};
    EXPECT_FALSE(needsRestoring(convertRun, PathStyle::Posix));  // its only move refused
    convertRun.moves = {{u"/d/a", u"/d/b", false}};
    EXPECT_TRUE(needsRestoring(convertRun, PathStyle::Posix));  // in flight: may have been made

    convertRun.finished = true;
    convertRun.moves = {{u"/d/a", u"/d/b", true}};
    EXPECT_FALSE(needsRestoring(convertRun, PathStyle::Posix));  // finished, all refused

    RunRecord restoreRunRecord;
    // A restore is judged the other way round from a Convert: its planned paths are where the
    // items are and its targets their old names. With no move recorded, the item is therefore
    // still away, whereas a Convert without moves has displaced nothing.
    restoreRunRecord.kind = RunKind::Restore;
    restoreRunRecord.plan = {{u"/d/b", u"/d/a"}};
    EXPECT_TRUE(
        needsRestoring(restoreRunRecord, PathStyle::Posix));  // Undo killed before its first move
    restoreRunRecord.moves = {{u"/d/b", u"/d/a", false}};
    EXPECT_FALSE(needsRestoring(restoreRunRecord, PathStyle::Posix));
}

// A finished Convert is answered from its moves alone: the answer must be the one its
// played-back records give.
TEST(NeedsRestoring, AFinishedConvertAgreesWithItsPlayedBackRecords) {
    for (const RunCase& c : runCases()) {
        MemoryFileSystem fs;
        const MemoryJournal journal = convertWhole(fs, c);
        ASSERT_TRUE(journal.record.finished) << c.title;
        // Both sides get the record and the path style but no file system, so they must agree from
        // the journal alone.
        EXPECT_EQ(needsRestoring(journal.record, PathStyle::Posix),
                  !itemsAway(journal.record, PathStyle::Posix).empty())
            << c.title;
    }
}

TEST(ConvertPlan, NamesEveryEntryThatMayMove) {
    EntryList list(PathStyle::Posix);
    for (const char16_t* p : {u"/d/a", u"/d/b", u"/e/写真"}) {
        list.appendPath(p);
    }
    list.AddListItems(0);
    list.setNewName(0, u"x");
    list.setNewName(1, u"b");
    list.setNewName(2, u"写真_1");
    // The row already named b is left out, so plan positions are not row numbers: plan[1] is row
    // 2. Targets are full paths, the new name in the entry's own folder.
    const std::vector<PlannedMove> plan = convertPlan(list);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].path, u"/d/a");
    EXPECT_EQ(plan[0].target, u"/d/x");
    EXPECT_EQ(plan[1].path, u"/e/写真");
    EXPECT_EQ(plan[1].target, u"/e/写真_1");
}

TEST(ConvertWithJournal, ARunThatMovesNothingWritesNoJournal) {
    MemoryFileSystem fs;
    fs.items = {{u"/d/a", "a"}};
    EntryList list(PathStyle::Posix);
    list.appendPath(u"/d/a");
    list.AddListItems(0);
    // One journal serves both runs, so the second check also depends on the first run having left
    // begun false.
    MemoryJournal journal;
    convertWithJournal(list, fs, journal);  // no new name yet: refused before any move
    EXPECT_FALSE(journal.begun);
    list.setNewName(0, u"a");
    convertWithJournal(list, fs, journal);  // already named so
    EXPECT_FALSE(journal.begun);
}

}  // namespace
}  // namespace numora
