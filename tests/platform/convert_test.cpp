#include "core/convert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "convert_cases.h"
#include "core/messages.h"

namespace numora {
namespace {

TEST(ConvertOnDisk, WorkedCasesWhereNamesHeedCase) {
    ScratchFolder parent;
    runConvertCases(parent.path(), NameCase::Heeded);
}

// Rows without a new name anywhere, the last row included: nothing is renamed or parked.
TEST(ConvertOnDisk, RowWithoutNewNameStopsEverything) {
    const std::vector<std::pair<std::string, std::string>> plans[] = {
        {{"a", "x"}, {"b", ""}, {"c", "y"}},
        {{"a", "x"}, {"b", "y"}, {"c", ""}},
        {{"a", ""}, {"b", "y"}, {"c", "z"}},
    };
    for (const auto& plan : plans) {
        ScratchFolder folder;
        createItems(folder.path(), {"a", "b", "c"});
        EntryList list;
        const ConvertResult result = convertOnDisk(folder.path(), plan, list);
        EXPECT_EQ(result.message, ConvertResult::Message::UpdateFirst);
        EXPECT_EQ(messageText(result.message), TextView(messages::kUpdateFirst));
        EXPECT_TRUE(result.outcomes.empty());
        EXPECT_TRUE(result.changedRows.empty());
        EXPECT_EQ(listing(folder.path()), (std::vector<std::string>{"a=a", "b=b", "c=c"}));
        EXPECT_EQ(encodedPresentName(list, 0), "a");
    }
}

// A path without a folder (as typed on the command line) names an item in the working
// folder; its target is the new name alone.
TEST(ConvertOnDisk, PathWithoutFolderStaysInTheWorkingFolder) {
    ScratchFolder folder;
    createItems(folder.path(), {"a"});
    const std::string workingFolder = std::filesystem::current_path();
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    EntryList list;
    list.appendPath(u"a");
    list.AddListItems(0);
    list.setNewName(0, u"b");
    PosixFileSystem fileSystem;
    const ConvertResult result = convertEntries(list, fileSystem);
    ASSERT_EQ(::chdir(workingFolder.c_str()), 0);
    EXPECT_EQ(result.message, ConvertResult::Message::None);
    EXPECT_EQ(list.path(0), u"b");
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"b=a"});
}

TEST(ConvertOnDisk, EmptyListSaysNothing) {
    EntryList list;
    PosixFileSystem fileSystem;
    const ConvertResult result = convertEntries(list, fileSystem);
    EXPECT_EQ(result.message, ConvertResult::Message::None);
    EXPECT_TRUE(messageText(result.message).empty());
    EXPECT_FALSE(result.secondPassRan);
}

// Convert again without Update: entries at their targets stay, parked ones are retried.
TEST(ConvertOnDisk, RunningAgainRetriesOnlyWhatIsParked) {
    ScratchFolder folder;
    createItems(folder.path(), {"a", "b", "x"});
    EntryList list;
    ConvertResult result = convertOnDisk(folder.path(), {{"a", "x"}, {"b", "c"}}, list);
    EXPECT_EQ(result.message, ConvertResult::Message::SomeFailed);
    EXPECT_EQ(messageText(result.message), TextView(messages::kConvertFailed));
    EXPECT_EQ(result.changedRows, (std::vector<std::size_t>{0, 1}));

    PosixFileSystem fileSystem;
    struct Run {
        const char* removeFirst;
        std::vector<std::string> after;
        std::vector<EntryOutcome> outcomes;
        ConvertResult::Message message;
        std::vector<std::size_t> changedRows;
    } const runs[] = {
        // x is still held: a stays parked and the failure is told again.
        {nullptr,
         {"c=b", "x.faultname=a", "x=x"},
         {EntryOutcome::Parked, EntryOutcome::Unchanged},
         ConvertResult::Message::SomeFailed,
         {}},
        // x is gone: a reaches it.
        {"x",
         {"c=b", "x=a"},
         {EntryOutcome::Renamed, EntryOutcome::Unchanged},
         ConvertResult::Message::None,
         {0}},
        // Nothing left to do.
        {nullptr,
         {"c=b", "x=a"},
         {EntryOutcome::Unchanged, EntryOutcome::Unchanged},
         ConvertResult::Message::None,
         {}},
    };
    for (const Run& run : runs) {
        if (run.removeFirst != nullptr) {
            ASSERT_EQ(::unlink((folder.path() + "/" + run.removeFirst).c_str()), 0);
        }
        result = convertEntries(list, fileSystem);
        EXPECT_EQ(listing(folder.path()), run.after);
        EXPECT_EQ(result.message, run.message);
        EXPECT_EQ(result.outcomes, run.outcomes);
        EXPECT_EQ(result.changedRows, run.changedRows);
    }
}

}  // namespace
}  // namespace numora

namespace numora {
namespace {

// Stops the run once `steps` steps are done, and records what it was told.
class StoppingProgress final : public WorkProgress {
public:
    explicit StoppingProgress(std::size_t steps) : steps_(steps) {}
    void advanced(std::size_t done, std::size_t total) override { told.emplace_back(done, total); }
    bool stopRequested() override { return told.size() >= steps_; }

    std::vector<std::pair<std::size_t, std::size_t>> told;

private:
    std::size_t steps_;
};

// A stopped run ends after the step in hand: every item stays where the steps so far left it,
// every row's path names its item (a listed folder's contents follow it), and the run reports
// a failure.
TEST(ConvertOnDisk, StoppedRunLeavesEveryRowNamingItsItem) {
    using O = EntryOutcome;
    struct Case {
        std::vector<std::string> before;
        std::vector<std::pair<std::string, std::string>> entries;
        std::size_t stopAfter;
        std::vector<std::string> after;
        std::vector<std::string> paths;
        std::vector<O> outcomes;
    };
    const Case cases[] = {
        {{"a", "b"},
         {{"a", "b"}, {"b", "c"}},
         0,
         {"a=a", "b=b"},
         {"a", "b"},
         {O::Stopped, O::Stopped}},
        {{"a", "b"},
         {{"a", "b"}, {"b", "c"}},
         1,
         {"b.faultname=a", "b=b"},
         {"b.faultname", "b"},
         {O::Parked, O::Stopped}},
        // The first pass is done; the second never starts: a stays parked.
        {{"a", "b"},
         {{"a", "b"}, {"b", "c"}},
         2,
         {"b.faultname=a", "c=b"},
         {"b.faultname", "c"},
         {O::Parked, O::Renamed}},
        {{"a", "b"},
         {{"a", "b"}, {"b", "c"}},
         3,
         {"b=a", "c=b"},
         {"b", "c"},
         {O::Renamed, O::Renamed}},
        // The folder moved; the row of the file inside follows it.
        {{"d/", "d/f"},
         {{"d", "e"}, {"d/f", "g"}},
         1,
         {"e/", "e/f=d/f"},
         {"e", "e/f"},
         {O::Renamed, O::Stopped}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.front().first + " stopped after " + std::to_string(c.stopAfter));
        ScratchFolder folder;
        createItems(folder.path(), c.before);
        EntryList list;
        for (const auto& entry : c.entries) {
            list.appendPath(decodeFileName(folder.path() + "/" + entry.first));
        }
        list.AddListItems(0);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            list.setNewName(i, decodeFileName(c.entries[i].second));
        }
        PosixFileSystem fileSystem;
        StoppingProgress progress(c.stopAfter);
        const ConvertResult result = convertEntries(list, fileSystem, progress);

        EXPECT_EQ(listing(folder.path()), c.after);
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(encodeFileName(list.path(i)), folder.path() + "/" + c.paths[i]) << i;
        }
        EXPECT_EQ(result.outcomes, c.outcomes);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.message, ConvertResult::Message::SomeFailed);
        EXPECT_EQ(progress.told.size(), c.stopAfter);
    }
}

// A run nobody stops counts every step of both passes; the total grows with the second.
TEST(ConvertOnDisk, ProgressCountsTheStepsOfBothPasses) {
    ScratchFolder folder;
    createItems(folder.path(), {"a", "b"});
    EntryList list;
    StoppingProgress progress(100);
    const ConvertResult result = [&] {
        for (const char* name : {"a", "b"}) {
            list.appendPath(decodeFileName(folder.path() + "/" + name));
        }
        list.AddListItems(0);
        list.setNewName(0, u"b");
        list.setNewName(1, u"c");
        PosixFileSystem fileSystem;
        return convertEntries(list, fileSystem, progress);
    }();
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.message, ConvertResult::Message::None);
    using Told = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(progress.told, (Told{{1, 2}, {2, 2}, {3, 4}, {4, 4}}));
}

}  // namespace
}  // namespace numora
