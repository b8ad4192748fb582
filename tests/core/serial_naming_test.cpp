/*
 * Checks how MakeContNumNames builds serial names from a start text, a digit choice, a position, a
 * header and a footer. The tests build a list, name it in place, then compare the outcome and the
 * new names in entry order. They also cover a refused start, a repeated run and a run from a later
 * entry.
 */
#include "core/naming.h"

#include <gtest/gtest.h>

#include <vector>

#include "naming_test_support.h"
#include "table_case_mapper.h"

namespace numora {
namespace {

using testing::jpegFiles;
using testing::listOf;
using testing::newNames;
using testing::TableCaseMapper;
using Names = std::vector<Text>;

// One table row. The braces for serial give start text, digit choice, position, header and footer,
// in that order.
struct SerialCase {
    const char* what;
    std::size_t entries;
    SerialOptions serial;
    Names expected;
};

// The width is the digit count of the number of entries plus the digit choice: nine entries with 2
// give 1 + 2 = 3 digits, so 001. The last number has no say: ten entries from 95 keep width 2, so
// 95 is not padded to 095. Position 1 uses both header and footer.
TEST(MakeContNumNames, NumbersWidthsAndPositions) {
    const SerialCase cases[] = {
        {"middle with header and footer",
         3,
         {u"1", 0, 1, u"img", u"_x"},
         {u"img1_x.jpg", u"img2_x.jpg", u"img3_x.jpg"}},
        {"ten entries give two digits",
         10,
         {u"1", 0, 1, u"", u""},
         {u"01.jpg", u"02.jpg", u"03.jpg", u"04.jpg", u"05.jpg", u"06.jpg", u"07.jpg", u"08.jpg",
          u"09.jpg", u"10.jpg"}},
        {"+2 on nine entries",
         9,
         {u"1", 2, 1, u"", u""},
         {u"001.jpg", u"002.jpg", u"003.jpg", u"004.jpg", u"005.jpg", u"006.jpg", u"007.jpg",
          u"008.jpg", u"009.jpg"}},
        {"95 to 104: longer numbers in full",
         10,
         {u"95", 0, 1, u"", u""},
         {u"95.jpg", u"96.jpg", u"97.jpg", u"98.jpg", u"99.jpg", u"100.jpg", u"101.jpg", u"102.jpg",
          u"103.jpg", u"104.jpg"}},
        {"no DigitNum item: one digit less",
         10,
         {u"1", -1, 1, u"", u""},
         {u"1.jpg", u"2.jpg", u"3.jpg", u"4.jpg", u"5.jpg", u"6.jpg", u"7.jpg", u"8.jpg", u"9.jpg",
          u"10.jpg"}},
        {"head ignores the header", 2, {u"0", 0, 0, u"hd", u"_ft"}, {u"0_ft.jpg", u"1_ft.jpg"}},
        {"end ignores the footer", 2, {u"0", 0, 2, u"hd_", u"ft"}, {u"hd_0.jpg", u"hd_1.jpg"}},
        {"no position chosen acts as head",
         2,
         {u"5", 1, -1, u"hd", u"ft"},
         {u"05ft.jpg", u"06ft.jpg"}},
        {"hexadecimal start, Japanese header",
         2,
         {u" 0xA", 0, 1, u"写真 ", u"（旅行）"},
         {u"写真 10（旅行）.jpg", u"写真 11（旅行）.jpg"}},
        {"past the top of 32 bits, never a minus sign",
         3,
         {u"2147483646", 0, 1, u"n", u""},
         {u"n2147483646.jpg", u"n2147483647.jpg", u"n2147483648.jpg"}},
        {"header and footer with bad characters", 1, {u"1", 0, 1, u"a/b", u"?"}, {u"a／b1？.jpg"}},
    };
    const TableCaseMapper mapper;
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.what);
        EntryList list = jpegFiles(c.entries);
        EXPECT_EQ(MakeContNumNames(list, c.serial, FinishOptions{}, mapper), NamingOutcome::Named);
        EXPECT_EQ(newNames(list), c.expected);
    }
}

// Case choice 2 raises .jpg to .JPG, while the entry without an extension ends right after its
// number.
TEST(MakeContNumNames, EachEntryKeepsItsOwnExtensionUnderTheCaseChoice) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/a.jpg", u"/p/b.png", u"/q/folder"});
    const SerialOptions serial{u"7", 0, 2, u"名前", u""};
    ASSERT_EQ(MakeContNumNames(list, serial, FinishOptions{u"", 2}, mapper), NamingOutcome::Named);
    EXPECT_EQ(newNames(list), (Names{u"名前7.JPG", u"名前8.PNG", u"名前9"}));
}

// The start text must be judged before the first name is written, or row 0 would lose kept.jpg.
// 2147483648 is one past the largest accepted start.
TEST(MakeContNumNames, RefusedStartNumberLeavesEveryNameAsItWas) {
    const TableCaseMapper mapper;
    for (const char16_t* text : {u"abc", u"-1", u"2147483648", u"7 ", u""}) {
        EntryList list = listOf({u"/p/a.jpg", u"/p/b.jpg"});
        list.setNewName(0, u"kept.jpg");
        SerialOptions serial;
        serial.startNumberText = text;
        EXPECT_EQ(MakeContNumNames(list, serial, FinishOptions{}, mapper),
                  NamingOutcome::BadStartNumber);
        EXPECT_EQ(newNames(list), (Names{u"kept.jpg", u""}));
    }
    // A list with no entries does not hide a bad start text.
    EntryList empty;
    SerialOptions serial;
    serial.startNumberText = u"abc";
    EXPECT_EQ(MakeContNumNames(empty, serial, FinishOptions{}, mapper),
              NamingOutcome::BadStartNumber);
}

// The second run meets rows that already hold its own results. Taking those for clashes would add
// suffixes such as 1_1.
TEST(MakeContNumNames, UpdateTwiceGivesTheSameNames) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/a.jpg", u"/p/b.jpg", u"/p/c.txt"});
    const SerialOptions serial{u"1", -1, 0, u"", u""};  // width 0: plain numbers
    const FinishOptions finish{u"", 0};
    ASSERT_EQ(MakeContNumNames(list, serial, finish, mapper), NamingOutcome::Named);
    const Names first = newNames(list);
    EXPECT_EQ(first, (Names{u"1.jpg", u"2.jpg", u"3.txt"}));
    ASSERT_EQ(MakeContNumNames(list, serial, finish, mapper), NamingOutcome::Named);
    EXPECT_EQ(newNames(list), first);
}

// 03.jpg clashes with 03.txt, so the extension does not count in the comparison, and the suffix
// goes before it.
TEST(MakeContNumNames, FromALaterEntryKeepsEarlierRowsAndChecksAgainstThem) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/a.jpg", u"/p/b.jpg", u"/p/c.jpg", u"/p/d.jpg"});
    list.setNewName(0, u"03.txt");
    list.setNewName(1, u"stale.jpg");
    list.setNewName(2, u"stale.jpg");
    const SerialOptions serial{u"1", 1, 1, u"", u""};
    for (const SameNameCheck check : {SameNameCheck::Indexed, SameNameCheck::LiteralScan}) {
        // Each kind of check needs the untouched rows; without the copy the second would start
        // from the first one's names.
        EntryList copy = list;
        ASSERT_EQ(MakeContNumNames(copy, serial, FinishOptions{}, mapper, 2, check),
                  NamingOutcome::Named);
        // Counter = start + first; row 0 already holds 03 in the same folder.
        EXPECT_EQ(newNames(copy), (Names{u"03.txt", u"stale.jpg", u"03_1.jpg", u"04.jpg"}));
    }
}

}  // namespace
}  // namespace numora
