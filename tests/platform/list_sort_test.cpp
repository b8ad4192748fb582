#include <gtest/gtest.h>

#include "core/intake.h"
#include "core/list_commands.h"
#include "platform/qt_text_services.h"

namespace numora {
namespace {

// Sort uses the user's collation with digit runs compared by value; intake order compares
// them as text.
TEST(SortWithQtCollation, FullPathsIgnoringCaseWithNumbersByValue) {
    EntryList list(PathStyle::Posix);
    for (const char16_t* path : {u"/p/img10.jpg", u"/q/a.jpg", u"/p/写真2.png", u"/P/Img1.jpg",
                                 u"/p/img2.jpg", u"/p/写真10.png", u"/a/z.jpg"}) {
        list.appendPath(path);
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list.setNewName(i, list.presentName(i) + u".new");
    }
    list.setSelected(0, true);
    sortEntries(list, QtCollator(true));
    const char16_t* expected[] = {u"/a/z.jpg",     u"/P/Img1.jpg",  u"/p/img2.jpg",
                                  u"/p/img10.jpg", u"/p/写真2.png", u"/p/写真10.png",
                                  u"/q/a.jpg"};
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.path(i), expected[i]) << i;
        EXPECT_EQ(list.newName(i), list.presentName(i) + u".new");
        EXPECT_EQ(list.selected(i), i == 3) << i;
    }
}

TEST(IntakeWithQtCollation, DigitRunsCompareAsText) {
    EntryList list(PathStyle::Posix);
    commandLineIntake(list, {u"/p/img2.jpg", u"/p/IMG10.jpg", u"/p/img1.jpg"}, QtCollator(false));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.path(0), u"/p/img1.jpg");
    EXPECT_EQ(list.path(1), u"/p/IMG10.jpg");
    EXPECT_EQ(list.path(2), u"/p/img2.jpg");
}

}  // namespace
}  // namespace numora
