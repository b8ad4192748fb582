#include "platform/journal_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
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
    EXPECT_EQ(record.moves[1].to, u"/d/a.faultname");
    EXPECT_FALSE(record.moves[1].refused);

    // The file itself, byte for byte, up to the zeroed end of its mapping.
    std::string bytes = readWholeFile(journal.path());
    const std::size_t end = bytes.find_last_not_of('\0') + 1;
    EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string::npos);
    bytes.resize(end);
    EXPECT_EQ(bytes,
              "numora journal 1\nR convert\n"
              "p 9:/d/\xFF\xFE.txt 4:/d/a\n"
              "p 16:/d/\xE5\x86\x99\xE7\x9C\x9F 01.jpg 12:/d/two\nlines\n"
              "m 9:/d/\xFF\xFE.txt 4:/d/a\nr\n"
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
        EXPECT_EQ(record.moves.back().to, plan.back().target);
    }
    const std::string bytes = readWholeFile(path);
    EXPECT_GT(bytes.size(), std::size_t{2} << 20);  // past the first mapping of 1 MiB
    EXPECT_EQ(bytes.back(), '\n');
}

TEST(JournalFile, ARecordCutShortIsIgnored) {
    const std::string whole =
        "numora journal 1\nR restore\np 4:/d/b 4:/d/a\nm 4:/d/b 4:/d/a\nr\nm 4:/d/b 4:/d/a\n";
    for (std::size_t cut = whole.find("m 4"); cut < whole.size(); ++cut) {
        RunRecord record;
        JournalState state{};
        ASSERT_TRUE(parseJournal(whole.substr(0, cut), record, state));
        EXPECT_EQ(record.kind, RunKind::Restore);
        ASSERT_EQ(record.plan.size(), 1u);
        // Whole records only: the first move counts once its line is complete, its refusal
        // once that line is.
        const std::size_t firstEnd = whole.find('\n', whole.find("m 4")) + 1;
        const std::size_t expectedMoves = cut < firstEnd ? 0 : (cut < whole.size() ? 1 : 2);
        EXPECT_EQ(record.moves.size(), expectedMoves) << "cut at " << cut;
    }
    RunRecord record;
    JournalState state{};
    EXPECT_FALSE(parseJournal("numora journal 2\nR convert\n", record, state));
    EXPECT_FALSE(parseJournal("", record, state));
}

TEST(JournalFolder, OnlyTheLastFinishedRunIsKept) {
    ScratchFolder scratch;
    const JournalFolder folder(scratch.path());
    auto first = folder.newJournal();
    first->beginRun(RunKind::Convert, {{u"/d/a", u"/d/b"}});
    first->endRun();
    auto second = folder.newJournal();
    second->beginRun(RunKind::Convert, {{u"/d/b", u"/d/c"}});
    // The first is still held by this process: it stays.
    second->endRun();
    EXPECT_EQ(journalsIn(scratch.path()).size(), 2u);

    first.reset();
    auto third = folder.newJournal();
    third->beginRun(RunKind::Convert, {{u"/d/c", u"/d/d"}});
    third->endRun();
    second.reset();
    third.reset();
    auto fourth = folder.newJournal();
    fourth->beginRun(RunKind::Restore, {{u"/d/d", u"/d/c"}});
    fourth->endRun();
    EXPECT_EQ(journalsIn(scratch.path()),
              std::vector<std::string>{fourth->path().substr(scratch.path().size() + 1)});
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

    ASSERT_TRUE(runs[0]->close());
    runs.clear();
    runs = folder.unfinishedRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->path(), paths[0]);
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

}  // namespace
}  // namespace numora
