/*
 * Checks naming by search and replace at three levels. replaceAll and CanonicalSearch work on
 * single texts, the second matching through composed forms. MakeReplaceNames runs over a whole
 * list: it searches each entry's base name and passes the result on to finishing, where suffix,
 * extension, case and look-alikes are settled. The names are then read back from the list.
 */
#include "core/replace_naming.h"
#include "core/naming.h"

#include <gtest/gtest.h>

#include <vector>

#include "naming_test_support.h"
#include "table_case_mapper.h"
#include "table_normalizer.h"
#include "worked_replacements.h"

namespace numora {
namespace {

using testing::kWorkedReplacements;
using testing::listOf;
using testing::newNames;
using testing::TableCaseMapper;
using testing::TableNormalizer;
using testing::WorkedReplacement;
using Names = std::vector<Text>;

// One table serves every ReplaceOptions in these tests; it is const, so no test can alter it for
// another.
const TableNormalizer kNormalizer;

TEST(ReplaceAll, OccurrencesLeftToRightNeverSearchedAgain) {
    for (const WorkedReplacement& c : kWorkedReplacements) {
        EXPECT_EQ(replaceAll(c.base, c.search, c.replacement, c.ignoreCase), c.expected)
            << "ignore case " << c.ignoreCase;
    }
}

// The engine's part of the matching rule, with a composition table: occurrences are runs of
// whole pieces of the composed name, what lies outside them is copied as it was, and a lone
// surrogate (a byte that is not UTF-8) is never composed with what stands next to it.
TEST(CanonicalSearch, WholePiecesOfTheComposedName) {
    // In the first case か and its mark U+3099 form one piece equal to が, so both units give way to
    // one X, while ハ with U+309A lies outside the match and is copied still decomposed. A search
    // for か finds nothing in the same text, because the piece there is が and cannot be split.
    const struct {
        const char* what;
        const char16_t* base;
        const char16_t* search;
        bool ignoreCase;
        const char16_t* expected;
    } cases[] = {
        {"composed search, decomposed name; the rest keeps its marks", u"か\u3099っこうハ\u309A",
         u"が", false, u"Xっこうハ\u309A"},
        {"decomposed search, composed name", u"がっこう", u"か\u3099", false, u"Xっこう"},
        {"a letter without its mark is not a match", u"か\u3099っこう", u"か", false,
         u"か\u3099っこう"},
        {"a match may not end inside a piece", u"か\u3099ハ\u309A", u"がハ", false,
         u"か\u3099ハ\u309A"},
        {"a mark alone is not a match", u"か\u3099", u"\u3099", false, u"か\u3099"},
        {"a match next to a piece", u"cafe\u0301", u"caf", true, u"Xe\u0301"},
        {"A to Z fold in the composed form: A with a ring is Å", u"A\u030Ab", u"a\u030A", true,
         u"A\u030Ab"},
        {"nothing composes across a byte that is not UTF-8", u"e\xDCFF\u0301", u"é", false,
         u"e\xDCFF\u0301"},
        {"the byte itself matches only itself", u"か\u3099\xDCFF", u"が\xDCFF", false, u"X"},
    };
    const TableNormalizer normalizer;
    for (const auto& c : cases) {
        const CanonicalSearch search(c.search, c.ignoreCase, normalizer);
        EXPECT_EQ(search.replaceIn(c.base, u"X"), c.expected) << c.what;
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
    // The later cases show finishing at work. Removing "x" leaves three empty candidates in one
    // folder, hence .txt, _1.jpg and _2. With "draft " removed, A and a clash once A to Z is
    // folded, giving a.md and a_1.md, while the entry in /q starts afresh with a.md.
    const ReplaceCase cases[] = {
        {"only the extension holds the search text",
         {u"/p/report.txt"},
         {u"txt", u"doc", true, kNormalizer},
         {},
         {u"report.txt"}},
        {"a folder with a dot: the part from the dot is not searched",
         {u"/p/rel1.2"},
         {u"2", u"3", true, kNormalizer},
         {},
         {u"rel1.2"}},
        {"nothing found: the base name is the candidate",
         {u"/p/Holiday.JPG", u"/p/写真.png"},
         {u"zzz", u"", true, kNormalizer},
         {},
         {u"Holiday.JPG", u"写真.png"}},
        {"mixed case kept outside the matches",
         {u"/p/IMG_Img_img.jpg"},
         {u"img", u"pic", true, kNormalizer},
         {},
         {u"pic_pic_pic.jpg"}},
        {"replacement with a slash becomes its look-alike",
         {u"/p/a_b.txt"},
         {u"_", u"/", true, kNormalizer},
         {},
         {u"a／b.txt"}},
        {"whole base name removed: suffix, then extension",
         {u"/p/x.txt", u"/p/x.jpg", u"/p/x"},
         {u"x", u"", true, kNormalizer},
         {},
         {u".txt", u"_1.jpg", u"_2"}},
        {"equal results clash, extension text and case choice",
         {u"/p/Draft A.doc", u"/p/draft a.txt", u"/q/DRAFT A.rtf"},
         {u"draft ", u"", true, kNormalizer},
         {u"md", 1},
         {u"a.md", u"a_1.md", u"a.md"}},
        {"Windows style paths",
         {u"C:\\Users\\太郎\\メモ.txt", u"c:\\users\\太郎\\メモ2.txt"},
         {u"2", u"", true, kNormalizer},
         {},
         {u"メモ.txt", u"メモ_1.txt"}},
    };
    const TableCaseMapper mapper;
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first path decides the style for the whole case, so one case cannot mix styles, and
        // a POSIX path with a backslash in its name would be taken for a Windows one.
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
    // Row 0 has no new name and row 1 has one. Both must stay so, which tells an untouched list
    // from one that was cleared or filled.
    list.setNewName(1, u"kept.jpg");
    EXPECT_EQ(MakeReplaceNames(list, ReplaceOptions{u"", u"x", true, kNormalizer}, FinishOptions{},
                               mapper),
              NamingOutcome::EmptySearchText);
    EXPECT_EQ(newNames(list), (Names{u"", u"kept.jpg"}));
}

TEST(MakeReplaceNames, UpdateTwiceGivesTheSameNames) {
    const TableCaseMapper mapper;
    EntryList list = listOf({u"/p/ab.jpg", u"/p/AB.png", u"/p/b.jpg"});
    const ReplaceOptions replace{u"a", u"", true, kNormalizer};
    ASSERT_EQ(MakeReplaceNames(list, replace, FinishOptions{}, mapper), NamingOutcome::Named);
    // Removing "a" gives the candidates b, B and b. B meets b and becomes B_1; the third meets b,
    // turns into b_1, meets B_1 and ends as b_2.
    EXPECT_EQ(newNames(list), (Names{u"b.jpg", u"B_1.png", u"b_2.jpg"}));
    // The names of the first run are still in the list. Were they compared as well, row 0 would
    // meet its own b.jpg and turn into b_1.jpg.
    ASSERT_EQ(MakeReplaceNames(list, replace, FinishOptions{}, mapper), NamingOutcome::Named);
    EXPECT_EQ(newNames(list), (Names{u"b.jpg", u"B_1.png", u"b_2.jpg"}));
}

}  // namespace
}  // namespace numora
