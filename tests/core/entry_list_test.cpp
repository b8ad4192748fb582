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
    EntryList list = listOf({u"/p/a", u"/p/b", u"/p/c", u"/p/d"});
    list.setSelected(1, true);
    list.setNewName(1, u"B");
    list.swapEntries(0, 1);
    list.removeAt(3);
    list.insertAt(1, u"/q/e", Row{u"e", u"E", true});
    list.permute({3, 2, 1, 0});
    list.removeIf([&](std::size_t i) { return list.path(i) == u"/p/c"; });
    const char16_t* expected[] = {u"/p/a", u"/q/e", u"/p/b"};
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list.pathCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.path(i), expected[i]);
        EXPECT_EQ(list.presentName(i), fileNamePart(list.path(i), PathStyle::Posix));
    }
    EXPECT_EQ(list.newName(1), u"E");
    EXPECT_TRUE(list.selected(1));
    EXPECT_EQ(list.newName(2), u"B");
    EXPECT_TRUE(list.selected(2));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.pathCount(), 0u);
}

}  // namespace
}  // namespace numora
