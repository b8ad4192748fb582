#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/convert.h"
#include "core/entry_list.h"
#include "memory_file_system.h"

namespace numora {
namespace {

EntryList twoFiles() {
    EntryList list;
    list.appendPath(u"/d/a.txt");
    list.appendPath(u"/d/b.txt");
    list.AddListItems(0);
    list.setNewName(0, u"b.txt");  // a swap: the run parks one of them on the way
    list.setNewName(1, u"a.txt");
    return list;
}

// A run borrows the list, moves its paths, and gives it back; the rows then follow, and the
// list takes every change again.
TEST(PathLoan, ARunMovesThePathsAndGivesTheListBack) {
    EntryList list = twoFiles();
    MemoryFileSystem fs;
    fs.items = {{u"/d/a.txt", "A"}, {u"/d/b.txt", "B"}};

    EntryList::PathLoan loan = list.lendPaths();
    EXPECT_TRUE(list.lent());
    const ConvertResult result = convertPaths(loan.list(), fs);
    EXPECT_EQ(list.path(0), u"/d/b.txt");
    EXPECT_EQ(list.presentName(0), u"a.txt");  // the row does not follow during the run
    list.takeBack(std::move(loan));

    EXPECT_FALSE(list.lent());
    list.presentNamesFollowPaths(result.changedRows);
    EXPECT_EQ(list.presentName(0), u"b.txt");
    EXPECT_EQ(list.presentName(1), u"a.txt");
    EXPECT_EQ(fs.items.at(u"/d/b.txt"), "A");
    list.setNewName(0, u"c.txt");
    EXPECT_EQ(list.newName(0), u"c.txt");
}

// While the loan is out, every change but a path's stops the program, whoever makes it.
TEST(PathLoanDeathTest, EveryOtherChangeWhileLentStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, std::function<void(EntryList&)>> changes[] = {
        {"setNewName", [](EntryList& l) { l.setNewName(0, u"x"); }},
        {"setMark", [](EntryList& l) { l.setMark(0, {}); }},
        {"setSelected", [](EntryList& l) { l.setSelected(0, true); }},
        {"setPath", [](EntryList& l) { l.setPath(0, u"/d/x"); }},
        {"presentNamesFollowPaths", [](EntryList& l) { l.presentNamesFollowPaths({0}); }},
        {"appendPath", [](EntryList& l) { l.appendPath(u"/d/c.txt"); }},
        {"reserveMorePaths", [](EntryList& l) { l.reserveMorePaths(1); }},
        {"AddListItems", [](EntryList& l) { l.AddListItems(0); }},
        {"clear", [](EntryList& l) { l.clear(); }},
        {"rotateEntries", [](EntryList& l) { l.rotateEntries(0, 1, 2); }},
        {"permute",
         [](EntryList& l) {
             l.permute({1, 0});
         }},
        {"removeRanges",
         [](EntryList& l) {
             l.removeRanges({{0, 0}}, {});
         }},
        {"lendPaths", [](EntryList& l) { (void)l.lendPaths(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        EntryList list = twoFiles();
        EntryList::PathLoan loan = list.lendPaths();
        EXPECT_DEATH(change(list), "changed while a run had it on loan");
        loan.list().setPathOnly(0, u"/d/moved.txt");  // the run's own change
        EXPECT_EQ(list.path(0), u"/d/moved.txt");
        list.takeBack(std::move(loan));
        change(list);  // taken once the list is back
    }
}

TEST(PathLoanDeathTest, OnlyItsOwnLoanGivesAListBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EntryList list = twoFiles();
    EntryList other = twoFiles();
    EntryList::PathLoan loan = other.lendPaths();
    EXPECT_DEATH(list.takeBack(std::move(loan)), "not its own");
    // A copy of a lent list is a list of its own.
    EntryList copy = other;
    copy.setNewName(0, u"x");
    EXPECT_EQ(copy.newName(0), u"x");
    EXPECT_TRUE(other.lent());
}

TEST(PathLoan, ALoanDroppedWithoutGivingBackEndsToo) {
    EntryList list = twoFiles();
    {
        EntryList::PathLoan loan = list.lendPaths();
        EntryList::PathLoan moved = std::move(loan);  // moved: still one loan out
        EXPECT_TRUE(list.lent());
    }
    EXPECT_FALSE(list.lent());
    list.setNewName(0, u"x");
}

}  // namespace
}  // namespace numora
