#include "core/replace_naming.h"
#include "core/naming.h"

#include <gtest/gtest.h>

#include <vector>

#include "naming_test_support.h"
#include "table_case_mapper.h"

namespace numora {
namespace {

using testing::listOf;
using testing::newNames;
using testing::TableCaseMapper;
using Names = std::vector<Text>;

TEST(ReplaceAll, OccurrencesLeftToRightNeverSearchedAgain) {
    const struct {
        const char16_t* base;
        const char16_t* search;
        const char16_t* replacement;
        bool ignoreCase;
        const char16_t* expected;
    } cases[] = {
        {u"ABC", u"b", u"x", true, u"AxC"},
        {u"ABC", u"b", u"x", false, u"ABC"},
        {u"aaa", u"aa", u"b", true, u"ba"},
        {u"aaa", u"aa", u"b", false, u"ba"},
        {u"ab", u"a", u"aa", true, u"aab"},
        {u"ab", u"a", u"aa", false, u"aab"},
        {u"a_b_c", u"_", u"", true, u"abc"},
        {u"Ａb", u"ａ", u"x", true, u"Ａb"},  // full-width letters do not fold
        {u"FooBarFOObar", u"foo", u"Q", true, u"QBarQbar"},
        {u"FooBarFOObar", u"Foo", u"q", false, u"qBarFOObar"},
        {u"abc", u"abcd", u"x", true, u"abc"},
        {u"abc", u"abc", u"", true, u""},
        {u"a b  c", u" ", u"_", true, u"a_b__c"},
        {u"a*b", u"*", u"x", true, u"axb"},  // taken literally, no wildcards
        {u"旅行の写真", u"写真", u"しゃしん", true, u"旅行のしゃしん"},
        {u"カメラカメラ", u"カメラ", u"Ｃａｍ", false, u"ＣａｍＣａｍ"},
        {u"", u"a", u"b", true, u""},
        {u"😀a😀", u"😀", u"x", true, u"xax"},  // two code units each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceAll(c.base, c.search, c.replacement, c.ignoreCase), c.expected)
            << "ignore case " << c.ignoreCase;
    }
}

struct ReplaceCase {
    const char* what;
    std::vector<Text> paths;
    ReplaceOptions replace;
    FinishOptions finish;
    Names expected;
};

TEST(MakeReplaceNames, WholeEntries) {
    const ReplaceCase cases[] = {
        {"only the extension holds the search text",
         {u"/p/report.txt"},
         {u"txt", u"doc", true},
         {},
         {u"report.txt"}},
        {"a folder with a dot: the part from the dot is not searched",
         {u"/p/rel1.2"},
         {u"2", u"3", true},
         {},
         {u"rel1.2"}},
        {"nothing found: the base name is the candidate",
         {u"/p/Holiday.JPG", u"/p/写真.png"},
         {u"zzz", u"", true},
         {},
         {u"Holiday.JPG", u"写真.png"}},
        {"mixed case kept outside the matches",
         {u"/p/IMG_Img_img.jpg"},
         {u"img", u"pic", true},
         {},
         {u"pic_pic_pic.jpg"}},
        {"replacement with a slash becomes its look-alike",
         {u"/p/a_b.txt"},
         {u"_", u"/", true},
         {},
         {u"a／b.txt"}},
        {"whole base name removed: suffix, then extension",
         {u"/p/x.txt", u"/p/x.jpg", u"/p/x"},
         {u"x", u"", true},
         {},
         {u".txt", u"_1.jpg", u"_2"}},
        {"equal results clash, extension text and case choice",
         {u"/p/Draft A.doc", u"/p/draft a.txt", u"/q/DRAFT A.rtf"},
         {u"draft ", u"", true},
         {u"md", 1},
         {u"a.md", u"a_1.md", u"a.md"}},
        {"Windows style paths",
         {u"C:\\Users\\太郎\\メモ.txt", u"c:\\users\\太郎\\メモ2.txt"},
         {u"2", u"", true},
         {},
         {u"メモ.txt", u"メモ_1.txt"}},
    };
    const TableCaseMapper mapper;
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PathStyle style =
            c.paths.front().find(u'\\') != Text::npos ? PathStyle::Windows : PathStyle::Posix;
        EntryList list = listOf(c.paths, style);
        EXPECT_EQ(MakeReplaceNames(list, c.replace, c.finish, mapper), NamingOutcome::Named);
        EXPECT_EQ(newNames(list), c.expected);
    }
}

TEST(MakeReplaceNames, EmptySearchTextLeavesEveryNameAsItWas) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/a.jpg", u"/p/b.jpg"});
    list.setNewName(1, u"kept.jpg");
    EXPECT_EQ(MakeReplaceNames(list, ReplaceOptions{u"", u"x", true}, FinishOptions{}, mapper),
              NamingOutcome::EmptySearchText);
    EXPECT_EQ(newNames(list), (Names{u"", u"kept.jpg"}));
}

TEST(MakeReplaceNames, UpdateTwiceGivesTheSameNames) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/ab.jpg", u"/p/AB.png", u"/p/b.jpg"});
    const ReplaceOptions replace{u"a", u"", true};
    ASSERT_EQ(MakeReplaceNames(list, replace, FinishOptions{}, mapper), NamingOutcome::Named);
    EXPECT_EQ(newNames(list), (Names{u"b.jpg", u"B_1.png", u"b_2.jpg"}));
    ASSERT_EQ(MakeReplaceNames(list, replace, FinishOptions{}, mapper), NamingOutcome::Named);
    EXPECT_EQ(newNames(list), (Names{u"b.jpg", u"B_1.png", u"b_2.jpg"}));
}

}  // namespace
}  // namespace numora
