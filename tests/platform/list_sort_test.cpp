#include <gtest/gtest.h>

#include <algorithm>

#include "core/intake.h"
#include "core/list_commands.h"
#include "platform/qt_text_services.h"

namespace numora {
namespace {

// Sort uses the user's collation with digit runs compared by value.
TEST(SortWithQtCollation, FullPathsIgnoringCaseWithNumbersByValue) {
    EntryList list(PathStyle::Posix);
    for (const char16_t* path : {u"/p/img10.jpg", u"/q/a.jpg", u"/p/写真2.png", u"/P/Img1.jpg",
                                 u"/p/img2.jpg", u"/p/写真10.png", u"/a/z.jpg"}) {
        list.appendPath(path);
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each new name is built from its own entry's present name, so a sort that moved paths
        // without their new names would show up below.
        list.setNewName(i, list.presentName(i) + u".new");
    }
    // Entry 0 is /p/img10.jpg, which three paths precede once sorted (z, Img1, img2); its
    // selection must go with it to index 3.
    list.setSelected(0, true);
    sortEntries(list, QtCollator(true));
    const char16_t* expected[] = {u"/a/z.jpg",     u"/P/Img1.jpg",  u"/p/img2.jpg",
                                  u"/p/img10.jpg", u"/p/写真2.png", u"/p/写真10.png",
                                  u"/q/a.jpg"};
    // Stops the test on a wrong size, since the loop below indexes `expected` by the list's size.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.path(i), expected[i]) << i;
        EXPECT_EQ(list.newName(i), list.presentName(i) + u".new");
        EXPECT_EQ(list.selected(i), i == 3) << i;
    }
}

// Intake and 整列 share one collator: a batch comes in in the order 整列 then leaves alone.
TEST(IntakeWithQtCollation, TakesInTheOrderSortGives) {
    const QtCollator collator(true);
    EntryList list(PathStyle::Posix);
    commandLineIntake(list, {u"/p/IMG_10.jpg", u"/p/IMG_100.jpg", u"/p/img_2.jpg", u"/p/IMG_9.jpg"},
                      collator);
    const std::vector<Text> expected = {u"/p/img_2.jpg", u"/p/IMG_9.jpg", u"/p/IMG_10.jpg",
                                        u"/p/IMG_100.jpg"};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.path(i), expected[i]) << i;
    }
    sortEntries(list, collator);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.path(i), expected[i]) << i;
    }
}

// The sort keys give the order that comparing pair by pair gives, ties kept in place.
TEST(QtCollatorStableOrder, AgreesWithPairwiseComparison) {
    const std::vector<TextView> texts = {u"img10", u"IMG2",     u"img2",     u"img02",  u"Img1",
                                         u"写真",  u"しゃしん", u"シャシン", u"ａｂｃ", u"abc",
                                         u"ABC",   u"b",        u"Ä",        u"a",      u"",
                                         u"z9",    u"z10",      u"_x",       u"x y",    u"x-y"};
    for (bool numeric : {true, false}) {
        const QtCollator collator(numeric);
        // The sort the engine would do with compare() alone.
        std::vector<std::size_t> expected(texts.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Starting from list order lets the stable sort leave texts that compare equal by
            // rising index, the tie rule stableOrder() must match.
            expected[i] = i;
        }
        std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            return collator.compare(texts[a], texts[b]) < 0;
        });
        // Both sides hold indices into `texts` in sorted order, not the rank of each text.
        EXPECT_EQ(collator.stableOrder(texts), expected) << numeric;
    }
}

}  // namespace
}  // namespace numora
