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
