/*
 * Checks that an entry list keeps its rows, with their present names, new names and selection, in
 * step with the paths they were made from. Paths come in through appendPath, and rows follow only
 * when AddListItems is called, so the two go in that order. The tests then change the list and
 * read rows and paths back by index.
 */
#include "core/entry_list.h"
#include "core/name_rules.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

EntryList listOf(std::initializer_list<const char16_t*> paths) {
    EntryList list;
    for (const char16_t* p : paths) {
        list.appendPath(p);
    }
    list.AddListItems(0);
    return list;
}

TEST(EntryList, AddListItemsGivesRowsOnlyToNewPaths) {
    EntryList list = listOf({u"/p/a.jpg", u"/p/sub/"});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.presentName(0), u"a.jpg");
    EXPECT_EQ(list.presentName(1), u"");  // a folder written with its trailing separator
    list.setNewName(0, u"x.jpg");
    list.setNewName(1, u"y");

    list.AddListItems(list.size());  // no new path: no row
    EXPECT_EQ(list.size(), 2u);

    // The row count before the append is the index of the first new path: with 2 rows and 4 paths,
    // rows 2 and 3 are made, and the new names in rows 0 and 1 stay.
    const std::size_t before = list.size();
    list.appendPath(u"/q/b.txt");
    list.appendPath(u"/q/写真.png");
    EXPECT_EQ(list.pathCount(), 4u);
    list.AddListItems(before);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.newName(0), u"x.jpg");
    EXPECT_EQ(list.newName(1), u"y");
    EXPECT_EQ(list.presentName(3), u"写真.png");
    EXPECT_EQ(list.newName(2), u"");
    EXPECT_EQ(list.newName(3), u"");
}

TEST(EntryList, SetPathMovesThePresentNameAlong) {
    EntryList list = listOf({u"/p/a.jpg"});
    list.setNewName(0, u"b.jpg");
    list.setPath(0, u"/p/b.jpg.faultname");
    EXPECT_EQ(list.path(0), u"/p/b.jpg.faultname");
    EXPECT_EQ(list.presentName(0), u"b.jpg.faultname");
    EXPECT_EQ(list.newName(0), u"b.jpg");
}

TEST(EntryList, WholeEntryOperationsKeepRowsAndPathsPaired) {
    EntryList list = listOf({u"/p/a", u"/p/b", u"/p/c", u"/q/d", u"/q/e"});
    list.setSelected(1, true);
    list.setNewName(1, u"B");
    list.rotateEntries(0, 1, 2);  // b a c d e
    // The sizes show that each range is still there in the first hook and gone in the second: 5
    // and 4 for row 4, then 4 and 3 for row 2. Row 4 goes first, so index 2 still means c.
    std::vector<std::size_t> sizesSeen;
    const RowHooks hooks{[&](RowRange) { sizesSeen.push_back(list.size()); },
                         [&](RowRange) { sizesSeen.push_back(list.size()); }};
    list.removeRanges({{4, 4}, {2, 2}}, hooks);  // b a d
    EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{5, 4, 4, 3}));
    list.permute({2, 1, 0});  // d a b
    const char16_t* expected[] = {u"/q/d", u"/p/a", u"/p/b"};
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list.pathCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.path(i), expected[i]);
        EXPECT_EQ(list.presentName(i), fileNamePart(list.path(i), PathStyle::Posix));
    }
    EXPECT_EQ(list.newName(2), u"B");
    EXPECT_TRUE(list.selected(2));
    EXPECT_FALSE(list.selected(0));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.pathCount(), 0u);
}

}  // namespace
}  // namespace numora
