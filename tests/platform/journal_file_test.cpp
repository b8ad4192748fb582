#include "platform/journal_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/journalled_run.h"
#include "exfat_volume.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/journal_reader.h"
#include "platform/posix_file_system.h"
#include "platform/run_history.h"
#include "scratch_folder.h"

namespace numora {
namespace {

std::vector<std::string> journalsIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& item : listing(folder)) {
        names.push_back(item.substr(0, item.find('=')));
    }
    return names;
}

RunRecord readBack(const JournalFile& journal, JournalState& state) {
    RunRecord record;
    EXPECT_TRUE(journal.read(record, state));
    return record;
}

TEST(JournalFile, WritesTheRunAsItGoesWithNamesAsBytesOnDisk) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/state/numora";
    // Not UTF-8 (0xFF), Japanese, and a line break inside a name.
    const Text odd = decodeFileName("/d/\xFF\xFE.txt");
    const Text japanese = u"/d/写真 01.jpg";
    const Text broken = u"/d/two\nlines";
    JournalFile journal(folder);
    journal.beginRun(RunKind::Convert, {{odd, u"/d/a"}, {japanese, broken}});
    ASSERT_TRUE(journal.intact());
    journal.moving(odd, u"/d/a");
    journal.refused();
    journal.moving(odd, u"/d/a.faultname");

    JournalState state{};
    RunRecord record = readBack(journal, state);
    EXPECT_EQ(state, JournalState::Running);
    EXPECT_EQ(record.kind, RunKind::Convert);
    EXPECT_FALSE(record.finished);
    ASSERT_EQ(record.plan.size(), 2u);
    EXPECT_EQ(record.plan[0].path, odd);
    EXPECT_EQ(encodeFileName(record.plan[0].path), "/d/\xFF\xFE.txt");
    EXPECT_EQ(record.plan[1].path, japanese);
    EXPECT_EQ(record.plan[1].target, broken);
    ASSERT_EQ(record.moves.size(), 2u);
    EXPECT_TRUE(record.moves[0].refused);
    EXPECT_EQ(record.to(record.moves[1]), u"/d/a.faultname");
    EXPECT_FALSE(record.moves[1].refused);

    // The file itself, byte for byte, up to the zeroed end of its mapping.
    std::string bytes = readWholeFile(journal.path());
    const std::size_t end = bytes.find_last_not_of('\0') + 1;
    EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string::npos);
    bytes.resize(end);
    EXPECT_EQ(bytes,
              "numora journal 5\nR convert\n"
              "p 9:/d/\xFF\xFE.txt 4:/d/a ?\n"
              "p 16:/d/\xE5\x86\x99\xE7\x9C\x9F 01.jpg 12:/d/two\nlines ?\n"
              "d0 0.0\nd1 0.0\nt0\nr\n"
              "m 9:/d/\xFF\xFE.txt 14:/d/a.faultname\n");

    journal.endRun();
    record = readBack(journal, state);
    EXPECT_EQ(state, JournalState::Finished);
    EXPECT_TRUE(record.finished);
}

TEST(JournalFile, GrowsAsTheRunGoesOnAndIsCutToItsRecordsWhenLetGo) {
    ScratchFolder scratch;
    std::vector<PlannedMove> plan;
    for (int i = 0; i < 5000; ++i) {
        const Text name = u"/d/" + Text(200, u'a') + decodeFileName(std::to_string(i));
        plan.push_back({name, name + u"_new"});
    }
    std::string path;
    {
        JournalFile journal(scratch.path());
        journal.beginRun(RunKind::Convert, plan);
        for (const PlannedMove& item : plan) {
            journal.moving(item.path, item.target);
        }
        journal.endRun();
        ASSERT_TRUE(journal.intact());
        path = journal.path();
        JournalState state{};
        const RunRecord record = readBack(journal, state);
        EXPECT_EQ(state, JournalState::Finished);
        ASSERT_EQ(record.plan.size(), plan.size());
        ASSERT_EQ(record.moves.size(), plan.size());
        EXPECT_EQ(record.to(record.moves.back()), plan.back().target);
    }
    const std::string bytes = readWholeFile(path);
    EXPECT_GT(bytes.size(), std::size_t{2} << 20);  // past the first mapping of 1 MiB
    EXPECT_EQ(bytes.back(), '\n');
}

// A Convert's plan names each target in its item's folder by the new name alone, and a move
// made as planned by the plan's number; what is read back is the run as it was written.
TEST(JournalFile, ConvertPlanAndPlannedMovesAreWrittenShortAndReadBackWhole) {
    ScratchFolder scratch;
    EntryList list;
    for (const char16_t* path : {u"/d/a", u"/d/b", u"/e/c", u"/e/f/g", u"/d/same"}) {
        list.appendPath(path);
    }
    list.AddListItems(0);
    for (const auto& [row, name] : std::vector<std::pair<std::size_t, Text>>{
             {0, u"b"}, {1, u"c"}, {2, u"写真"}, {3, u"h"}, {4, u"same"}}) {
        list.setNewName(row, name);
    }
    const ConvertPlan plan(list);
    JournalFile journal(scratch.path());
    journal.beginRun(RunKind::Convert, plan);
    // As planned (t), out of the plan's order (m), parked and back (m).
    const std::vector<RunRecord::Move> moves = {
        {u"/d/a", u"/d/b", true},     {u"/d/a", u"/d/b.faultname", false},
        {u"/d/b", u"/d/c", false},    {u"/e/f/g", u"/e/f/h", false},
        {u"/e/c", u"/e/写真", false}, {u"/d/b.faultname", u"/d/b", false},
    };
    for (const RunRecord::Move& move : moves) {
        journal.moving(move.from, move.to);
        if (move.refused) {
            journal.refused();
        }
    }
    JournalState state{};
    const RunRecord record = readBack(journal, state);
    ASSERT_EQ(record.plan.size(), 4u);  // "same" keeps its name: not planned
    EXPECT_EQ(record.plan[2].path, u"/e/c");
    EXPECT_EQ(record.plan[2].target, u"/e/写真");
    EXPECT_EQ(record.plan[3].target, u"/e/f/h");
    ASSERT_EQ(record.moves.size(), moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(record.from(record.moves[i]), moves[i].from) << i;
        EXPECT_EQ(record.to(record.moves[i]), moves[i].to) << i;
        EXPECT_EQ(record.moves[i].refused, moves[i].refused) << i;
    }
    const std::string bytes = readWholeFile(journal.path());
    // No folder named keeps inode numbers (there is none): the identities are written before
    // the first move, of its item and those after it.
    EXPECT_NE(bytes.find("q 4:/d/a 1:b ?\nq 4:/d/b 1:c ?\n"), std::string::npos);
    EXPECT_NE(bytes.find("d0 0.0\nd1 0.0\nd2 0.0\nd3 0.0\nt0\nr\nm 4:/d/a 14:/d/b.faultname\n"
                         "t1\nt3\nm 4:/e/c"),
              std::string::npos);
}

// The plan goes into a hidden file, shown when the run begins; a run that never begins (it
// moved nothing) leaves no file.
TEST(JournalFile, IsHiddenUntilItsRunBeginsAndGoesWhenItNeverDoes) {
    ScratchFolder scratch;
    const std::vector<PlannedMove> plan = {{u"/d/a", u"/d/b"}};
    {
        JournalFile journal(scratch.path());
        journal.planRun(RunKind::Convert, PlannedMoves(plan));
        const std::vector<std::string> planned = journalsIn(scratch.path());
        ASSERT_EQ(planned.size(), 1u);
        EXPECT_EQ(planned[0][0], '.');
    }
    EXPECT_TRUE(journalsIn(scratch.path()).empty());

    JournalFile journal(scratch.path());
    journal.planRun(RunKind::Convert, PlannedMoves(plan));
    journal.beginRun();
    ASSERT_TRUE(journal.intact());
    const std::vector<std::string> begun = journalsIn(scratch.path());
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_NE(begun[0][0], '.');
    EXPECT_EQ(scratch.path() + "/" + begun[0], journal.path());
}

// The moves a real Convert makes, as the disk saw them.
class RecordingFileSystem final : public LooksAtNoItem<MovesMadeWhenAsked<>> {
public:
    std::vector<RunRecord::Move> moves;

    bool exists(TextView path) override { return inner_.exists(path); }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return inner_.lastMoveError(); }
    bool moveNoReplace(TextView from, TextView to) override {
        const bool moved = inner_.moveNoReplace(from, to);
        moves.push_back({Text(from), Text(to), !moved});
        return moved;
    }

private:
    PosixFileSystem inner_;
};

// Convert tells its journal which moves are exactly as planned (written "t"); a chain whose
// link is taken parks an item and brings it back, moves that are not as planned. Read back,
// the journal holds the moves the disk saw.
TEST(JournalFile, AConvertReadsBackAsTheMovesItMade) {
    ScratchFolder scratch;
    const std::string d = scratch.path() + "/d";
    createItems(scratch.path(), {"d/", "d/a", "d/b", "d/x"});
    EntryList list;
    for (const char* name : {"a", "b", "x"}) {
        list.appendPath(decodeFileName(d + "/" + name));
    }
    list.AddListItems(0);
    list.setNewName(0, u"b");  // taken by the next entry until it has moved: parked first
    list.setNewName(1, u"c");
    list.setNewName(2, u"y");
    RecordingFileSystem disk;
    JournalFile journal(scratch.path() + "/state");
    convertWithJournal(list, disk, journal);
    ASSERT_TRUE(journal.intact());

    JournalState state{};
    const RunRecord record = readBack(journal, state);
    EXPECT_TRUE(record.finished);
    ASSERT_EQ(record.moves.size(), disk.moves.size());
    for (std::size_t i = 0; i < disk.moves.size(); ++i) {
        EXPECT_EQ(record.from(record.moves[i]), disk.moves[i].from) << i;
        EXPECT_EQ(record.to(record.moves[i]), disk.moves[i].to) << i;
        EXPECT_EQ(record.moves[i].refused, disk.moves[i].refused) << i;
    }
    const std::string bytes = readWholeFile(journal.path());
    EXPECT_NE(bytes.find("\nt1\nt2\n"), std::string::npos) << bytes;  // b -> c, x -> y
    EXPECT_NE(bytes.find(".faultname"), std::string::npos) << bytes;
}

TEST(JournalFile, ARecordCutShortIsIgnored) {
    struct Case {
        std::string whole;
        std::string firstMove;  // where the moves begin
    };
    const std::vector<Case> cases = {
        {"numora journal 1\nR restore\np 4:/d/b 4:/d/a\nm 4:/d/b 4:/d/a\nr\nm 4:/d/b 4:/d/a\n",
         "m 4"},
        {"numora journal 2\nR restore\nq 4:/d/b 1:a\nt0\nr\nt0\n", "t0"},
    };
    for (const Case& c : cases) {
        const std::size_t movesAt = c.whole.find(c.firstMove);
        for (std::size_t cut = movesAt; cut < c.whole.size(); ++cut) {
            RunRecord record;
            JournalState state{};
            ASSERT_TRUE(parseJournal(c.whole.substr(0, cut), record, state));
            EXPECT_EQ(record.kind, RunKind::Restore);
            ASSERT_EQ(record.plan.size(), 1u);
            EXPECT_EQ(record.plan[0].target, u"/d/a");
            // Whole records only: the first move counts once its line is complete, its
            // refusal once that line is.
            const std::size_t firstEnd = c.whole.find('\n', movesAt) + 1;
            const std::size_t expectedMoves = cut < firstEnd ? 0 : (cut < c.whole.size() ? 1 : 2);
            EXPECT_EQ(record.moves.size(), expectedMoves) << "cut at " << cut;
        }
    }
    RunRecord record;
    JournalState state{};
    EXPECT_FALSE(parseJournal("numora journal 9\nR convert\n", record, state));
    EXPECT_FALSE(parseJournal("", record, state));
    // A move by a number the plan does not have ends the reading there, as damage.
    ASSERT_TRUE(parseJournal("numora journal 2\nR convert\nq 4:/d/b 1:a\nt1\nt0\n", record, state));
    EXPECT_TRUE(record.moves.empty());
    EXPECT_TRUE(record.damaged);
}

// The history keeps Convert runs by its rule; an Undo's own journal goes once settled, and
// a journal another process holds is never touched.
TEST(JournalFolder, TheHistoryKeepsConvertRunsByItsRule) {
    ScratchFolder scratch;
    const JournalFolder folder(scratch.path());
    const auto run = [&folder](RunKind kind) {
        auto journal = folder.newJournal();
        journal->beginRun(kind, {{u"/d/a", u"/d/b"}});
        journal->endRun();
        return journal;
    };
    auto held = run(RunKind::Convert);
    const std::string first = run(RunKind::Convert)->path();
    const std::string second = run(RunKind::Convert)->path();
    const std::string undo = run(RunKind::Restore)->path();
    pruneJournals(folder, {});
    EXPECT_EQ(journalsIn(scratch.path()).size(), 3u);  // the three Convert runs

    pruneJournals(folder, {}, HistoryRetention{1, 0, 1 << 20});  // the newest run only
    for (const auto& [path, kept] :
         {std::pair{held->path(), true}, {first, false}, {second, true}, {undo, false}}) {
        EXPECT_EQ(::access(path.c_str(), F_OK) == 0, kept) << path;
    }
}

TEST(JournalFolder, UnfinishedRunsOfGoneProcessesNewestFirst) {
    ScratchFolder scratch;
    const JournalFolder folder(scratch.path());
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        auto journal = folder.newJournal();
        journal->beginRun(RunKind::Convert, {{u"/d/a", u"/d/b"}});
        journal->moving(u"/d/a", u"/d/b");
        paths.push_back(journal->path());
        if (i == 1) {
            journal->endRun();  // finished: not asked about
        }
    }
    // A run that another live process still holds is not taken either.
    auto live = folder.newJournal();
    live->beginRun(RunKind::Convert, {{u"/d/x", u"/d/y"}});

    auto runs = folder.unfinishedRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->path(), paths[2]);
    EXPECT_EQ(runs[1]->path(), paths[0]);
    // Held now: another instance starting meanwhile would not take them.
    EXPECT_TRUE(folder.unfinishedRuns().empty());

    ASSERT_TRUE(runs[0]->markAnswered());
    runs.clear();
    runs = folder.unfinishedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->path(), paths[0]);
}

// A journal of the first version, left by a run that was cut short, is offered and read like
// one of today's; it is not removed as settled.
TEST(JournalFolder, AnUnfinishedRunOfTheFirstVersionIsOffered) {
    ScratchFolder scratch;
    const std::string path = scratch.path() + "/00000000000000000001-1.journal";
    {
        std::ofstream out(path, std::ios::binary);
        out << "numora journal 1\nR convert\np 4:/d/a 4:/d/b\nm 4:/d/a 4:/d/b\n";
    }
    const JournalFolder folder(scratch.path());
    folder.newJournal()->beginRun(RunKind::Convert, {{u"/d/x", u"/d/y"}});  // ends unfinished
    auto runs = folder.unfinishedRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1]->path(), path);
    RunRecord record;
    JournalState state{};
    ASSERT_TRUE(runs[1]->read(record, state));
    EXPECT_EQ(state, JournalState::Running);
    ASSERT_EQ(record.moves.size(), 1u);
    EXPECT_EQ(record.to(record.moves[0]), u"/d/b");
}

// A journal's state changes only along the note's transitions: a change it does not allow is
// refused and leaves the state byte as it was (the history and the start read it).
TEST(JournalFile, ChangesStateOnlyAlongItsTransitions) {
    enum class Mark { Answered, Undone, PartlyUndone };
    struct Case {
        const char* title;
        bool finished;  // else the run was cut short
        std::vector<Mark> marks;
        std::vector<bool> made;
        JournalState after;
    };
    const Case cases[] = {
        {"a finished run is never answered",
         true,
         {Mark::Answered},
         {false},
         JournalState::Finished},
        {"a run cut short is answered once",
         false,
         {Mark::Answered, Mark::Answered},
         {true, false},
         JournalState::Answered},
        {"an answered run can be undone",
         false,
         {Mark::Answered, Mark::Undone},
         {true, true},
         JournalState::Undone},
        {"an undone run is not undone again",
         true,
         {Mark::Undone, Mark::Undone},
         {true, false},
         JournalState::Undone},
        {"an undone run is never answered",
         false,
         {Mark::Undone, Mark::Answered},
         {true, false},
         JournalState::Undone},
        {"a run partly put back can be taken back again",
         true,
         {Mark::Undone, Mark::PartlyUndone, Mark::Undone},
         {true, true, true},
         JournalState::Undone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchFolder scratch;
        const JournalFolder folder(scratch.path());
        std::string name;
        {
            auto run = folder.newJournal();
            run->beginRun(RunKind::Convert, {{u"/d/a", u"/d/b"}});
            run->moving(u"/d/a", u"/d/b");
            if (c.finished) {
                run->endRun();
            }
            name = run->path().substr(scratch.path().size() + 1);
        }
        const std::unique_ptr<JournalFile> journal = folder.take(name);
        ASSERT_NE(journal, nullptr);
        for (std::size_t k = 0; k < c.marks.size(); ++k) {
            const bool made = c.marks[k] == Mark::Answered ? journal->markAnswered()
                              : c.marks[k] == Mark::Undone ? journal->markUndone()
                                                           : journal->markPartlyUndone({});
            EXPECT_EQ(made, c.made[k]) << "mark " << k;
        }
        JournalState state{};
        ASSERT_TRUE(journal->readState(state));
        EXPECT_EQ(state, c.after);
    }
}

TEST(JournalFolder, StandardPlaceFollowsXdgStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    ::setenv("XDG_STATE_HOME", "/tmp/state", 1);
    EXPECT_EQ(JournalFolder::standard().path(), "/tmp/state/numora");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    EXPECT_EQ(JournalFolder::standard().path(), home + "/.local/state/numora");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(JournalFolder::standard().path(), home + "/.local/state/numora");
    if (saved != nullptr) {
        ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
    }
}

TEST(JournalFile, AFolderThatCannotBeMadeLeavesTheJournalBroken) {
    ScratchFolder scratch;
    writeWholeFile(scratch.path() + "/file", "");
    JournalFile journal(scratch.path() + "/file/numora");
    journal.beginRun(RunKind::Convert, {{u"/d/a", u"/d/b"}});
    journal.moving(u"/d/a", u"/d/b");
    journal.endRun();
    EXPECT_FALSE(journal.intact());
}

// An item's identity as the plan or a later "d" record holds it: read where it is whole, damage
// where it is cut, where a version older than the one that writes it has it, or where a "d"
// names an item whose identity is not still to come.
TEST(JournalFile, IdentitiesAreReadFromThePlanOrJustBeforeTheFirstMove) {
    struct Case {
        const char* head;
        const char* identity;  // what follows the plan record's names
        const char* before;    // the records between the plan and its item's move
        bool whole;            // read as written, no damage
        ItemIdentity read;
    };
    const Case cases[] = {
        {"numora journal 4", " 5.7", "", true, {5, 7}},
        {"numora journal 4", " 5.7 f3.-5", "", true, {5, 7, 0, 'f', 3, -5}},
        {"numora journal 4",
         " 5.7 d4096.1797499805000000001",
         "",
         true,
         {5, 7, 0, 'd', 4096, 1797499805000000001}},
        {"numora journal 4", " 5.7 f3.", "", false, {}},
        {"numora journal 4", " 5.7 x3.1", "", false, {}},
        {"numora journal 3", " 5.7 f3.1", "", false, {}},
        {"numora journal 5", " ?", "d0 5.7 f3.-5\n", true, {5, 7, 0, 'f', 3, -5}},
        {"numora journal 5", " ?", "d0 0.0\n", true, {}},
        {"numora journal 5", " ?", "", true, {}},  // the run never reached it
        {"numora journal 5", " 5.7", "", true, {5, 7}},
        {"numora journal 5", " 5.7", "d0 5.7 f3.1\n", false, {}},
        {"numora journal 5", " ?", "d0 5.7 f3.1\nd0 5.7 f3.1\n", false, {}},
        {"numora journal 5", " ?", "d1 5.7 f3.1\n", false, {}},
        {"numora journal 5", " ?", "d0 5.7 f3.\n", false, {}},
        {"numora journal 4", " ?", "", false, {}},
        {"numora journal 4", " 5.7", "d0 5.7 f3.1\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + c.identity + " / " + c.before);
        ScratchFolder scratch;
        const std::string path = scratch.path() + "/j";
        writeWholeFile(path, std::string(c.head) + "\nF convert\nq 4:/d/a 1:b" + c.identity + "\n" +
                                 c.before + "t0\n");
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        RunRecord record;
        JournalState state{};
        readJournal(fd, record, state);
        ::close(fd);
        EXPECT_EQ(record.damaged, !c.whole);
        if (c.whole) {
            ASSERT_EQ(record.plan.size(), 1u);
            EXPECT_EQ(record.plan[0].identity, c.read);
            EXPECT_EQ(record.moves.size(), 1u);
        } else {
            EXPECT_TRUE(record.moves.empty());
        }
    }
}

// The identities a Convert's journal holds for items on disk: in the plan where the folder
// keeps inode numbers (the temporary folder), and on a file system that does not (exFAT),
// described, written before the first move (and looked at then, which leaves the names in the
// kernel's caches for the moves) and read back as the plan's.
std::string convertTwoFiles(const std::string& folder, const std::string& journals,
                            RunRecord& record) {
    writeWholeFile(folder + "/a", "1");
    writeWholeFile(folder + "/b", "22");
    const Text root = decodeFileName(folder) + u"/";
    const std::vector<PlannedMove> plan = {{root + u"a", root + u"x"}, {root + u"b", root + u"y"}};
    JournalFile journal(journals);
    journal.beginRun(RunKind::Convert, plan);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        journal.movingAsPlanned(i, plan[i].path, plan[i].target);
        EXPECT_EQ(
            ::rename(encodeFileName(plan[i].path).c_str(), encodeFileName(plan[i].target).c_str()),
            0);
    }
    journal.endRun();
    JournalState state{};
    record = readBack(journal, state);
    return readWholeFile(journal.path());
}

TEST(JournalFile, AConvertWhereNumbersLastHasItsIdentitiesInThePlan) {
    ScratchFolder scratch;
    ASSERT_EQ(::mkdir((scratch.path() + "/d").c_str(), 0755), 0);
    RunRecord record;
    const std::string bytes = convertTwoFiles(scratch.path() + "/d", scratch.path(), record);
    EXPECT_EQ(bytes.find(" ?\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\nd"), std::string::npos);
    ASSERT_EQ(record.plan.size(), 2u);
    EXPECT_TRUE(record.plan[0].identity.known());
    EXPECT_FALSE(record.plan[0].identity.described());
}

TEST_F(ExfatVolumeTest, AConvertWhereNumbersDoNotLastDescribesEachItemBeforeItsMove) {
    ScratchFolder journals;
    RunRecord record;
    const std::string bytes = convertTwoFiles(root(), journals.path(), record);
    const std::size_t plan = bytes.find(" ?\n");
    const std::size_t first = bytes.find("\nd0 ");
    const std::size_t second = bytes.find("\nd1 ");
    ASSERT_NE(plan, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(plan, first);
    EXPECT_LT(second, bytes.find("\nt0\n"));
    ASSERT_EQ(record.plan.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(record.plan[i].identity.kind, 'f') << i;
        EXPECT_EQ(record.plan[i].identity.size, i + 1) << i;
        EXPECT_NE(record.plan[i].identity.modified, 0) << i;
    }
}

}  // namespace
}  // namespace numora
