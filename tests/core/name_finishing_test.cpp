/*
 * Checks how a naming mode's candidate becomes a finished name: a suffix where it clashes, the
 * extension, the case change, and look-alikes for forbidden characters. The first two tests call
 * single steps directly. The table tests go through expectFinished, which builds an EntryList from
 * the paths, hands each row's candidate to NameFinisher and reads the names back from the list.
 * Rows are finished in ascending order, because a row's suffix depends on the names already
 * finished above it in the same folder.
 */
#include "core/name_finishing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry_list.h"
#include "table_case_mapper.h"

namespace numora {
namespace {

using testing::TableCaseMapper;

TEST(ReplaceBadChars, EveryForbiddenCharacterHasItsLookAlike) {
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"?/<>\\|:*\"", u"？／＜＞￥｜：＊”"},
        {u"a:b*c<d", u"a：b＊c＜d"},
        {u"写真?", u"写真？"},
        {u"plain 名前.txt", u"plain 名前.txt"},
        {u"＼＂", u"＼＂"},  // the full-width forms themselves stay
        {u"", u""},
    };
    for (const auto& c : cases) {
        const Text out = ReplaceBadChars(c.text);
        EXPECT_EQ(out, c.expected);
        // One unit replaces one unit, so the length must stay; a look-alike that needed a
        // surrogate pair would fail here.
        EXPECT_EQ(out.size(), TextView(c.text).size());
    }
}

TEST(ChangeCharSize, CaseChoiceThenLookAlikes) {
    const TableCaseMapper mapper;
    const struct {
        const char16_t* text;
        int caseChoice;
        const char16_t* expected;
    } cases[] = {
        {u"photo.jpg", 2, u"PHOTO.JPG"},
        {u"ÄBC.TXT", 1, u"äbc.txt"},
        {u"Ωmega_Ａ.Txt", 1, u"ωmega_ａ.txt"},
        {u"Ωmega_ａ.Txt", 2, u"ΩMEGA_Ａ.TXT"},
        {u"MiXed写真.Jpg", 0, u"MiXed写真.Jpg"},
        {u"MiXed写真.Jpg", -1, u"MiXed写真.Jpg"},
        {u"MiXed.Jpg", 3, u"MiXed.Jpg"},
        {u"a?b:c.txt", 2, u"A？B：C.TXT"},
        {u"a\\b\"c", 1, u"a￥b”c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeCharSize(c.text, c.caseChoice, mapper), c.expected)
            << "case choice " << c.caseChoice;
    }
}

// One entry of a finishing case: its path and the candidate the naming mode made for it.
struct Entry {
    const char16_t* path;
    const char16_t* candidate;
};

// `entries` and `expected` run in parallel: expected[i] is the finished name of row i, and it
// depends on the order of the entries.
struct FinishCase {
    const char* what;
    PathStyle style;
    // Empty keeps the extension part of the entry's own path. Other text is put after a full stop
    // exactly as given, so "txt" gives ".txt" and ".txt" gives "..txt".
    const char16_t* extensionText;
    int caseChoice;
    std::vector<Entry> entries;
    std::vector<const char16_t*> expected;
};

// Both ways of finding clashes must give exactly these names.
void expectFinished(const FinishCase& c) {
    const TableCaseMapper mapper;
    // Each way of checking gets a fresh list, so names finished in the first pass cannot cause
    // clashes in the second.
    for (const SameNameCheck check : {SameNameCheck::Indexed, SameNameCheck::LiteralScan}) {
        SCOPED_TRACE(::testing::Message()
                     << c.what << (check == SameNameCheck::Indexed ? " (index)" : " (scan)"));
        EntryList list(c.style);
        for (const Entry& e : c.entries) {
            list.appendPath(e.path);
        }
        list.AddListItems(0);
        const FinishOptions options{c.extensionText, c.caseChoice};
        NameFinisher finisher(list, options, mapper, 0, check);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            finisher.finishEntry(i, c.entries[i].candidate);
        }
        // A size mismatch leaves the helper at once, since the loop below indexes the list by the
        // size of `expected`.
        ASSERT_EQ(list.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(list.newName(i), c.expected[i]) << "row " << i;
        }
    }
}

TEST(NameFinishing, DuplicateSuffix) {
    // A candidate is compared, with A to Z folded, with the earlier finished names of its folder
    // less their extensions, and a match raises the suffix number. In the first case the third
    // "photo" meets photo, becomes photo_1, meets photo_1 and ends as photo_2. The pass does not
    // go back: "a" after a_1.jpg and a.txt matches the second, becomes a_1 and keeps that name
    // although row 0 holds it.
    const FinishCase cases[] = {
        {"same candidate four times",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/a.jpg", u"photo"},
          {u"/p/b.jpg", u"photo"},
          {u"/p/c.jpg", u"photo"},
          {u"/p/d.jpg", u"photo"}},
         {u"photo.jpg", u"photo_1.jpg", u"photo_2.jpg", u"photo_3.jpg"}},
        {"other extension still clashes",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/a.txt", u"a"}, {u"/p/a.jpg", u"a"}},
         {u"a.txt", u"a_1.jpg"}},
        {"two folders do not clash",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/x.jpg", u"photo"}, {u"/q/x.jpg", u"photo"}, {u"/p/y.jpg", u"photo"}},
         {u"photo.jpg", u"photo.jpg", u"photo_1.jpg"}},
        {"folder written in other case, Windows style",
         PathStyle::Windows,
         u"",
         0,
         {{u"D:\\Photos\\a.jpg", u"photo"}, {u"d:\\photos\\b.jpg", u"photo"}},
         {u"photo.jpg", u"photo_1.jpg"}},
        {"folder in other case, POSIX style: still A to Z folded",
         PathStyle::Posix,
         u"",
         0,
         {{u"/P/a.jpg", u"x"}, {u"/p/b.jpg", u"x"}, {u"/Ä/c.jpg", u"x"}, {u"/ä/d.jpg", u"x"}},
         {u"x.jpg", u"x_1.jpg", u"x.jpg", u"x.jpg"}},
        {"candidate in other case of A to Z",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/1.jpg", u"Photo"}, {u"/p/2.jpg", u"PHOTO"}, {u"/p/3.jpg", u"ＰHOTO"}},
         {u"Photo.jpg", u"PHOTO_1.jpg", u"ＰHOTO.jpg"}},
        {"candidate with its own low line",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/1", u"a_b"}, {u"/p/2", u"a_b"}, {u"/p/3", u"a_b"}},
         {u"a_b", u"a_b_1", u"a_b_2"}},
        {"passed entries are not compared again",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/a_1.jpg", u"a_1"}, {u"/p/a.txt", u"a"}, {u"/p/a.jpg", u"a"}},
         {u"a_1.jpg", u"a.txt", u"a_1.jpg"}},
        {"finished names hold look-alikes, candidates the plain marks",
         PathStyle::Posix,
         u"txt",
         0,
         {{u"/p/1", u"a?b"}, {u"/p/2", u"a?b"}},
         {u"a？b.txt", u"a？b.txt"}},
        {"empty candidate",
         PathStyle::Posix,
         u"txt",
         0,
         {{u"/p/1", u""}, {u"/p/2", u""}, {u"/p/3", u""}},
         {u".txt", u"_1.txt", u"_2.txt"}},
        {"Japanese names",
         PathStyle::Posix,
         u"",
         0,
         {{u"/写真/一.jpg", u"旅行"}, {u"/写真/二.JPG", u"旅行"}, {u"/写真/三.png", u"旅行_1"}},
         {u"旅行.jpg", u"旅行_1.JPG", u"旅行_1_1.png"}},
    };
    for (const FinishCase& c : cases) {
        expectFinished(c);
    }
}

TEST(NameFinishing, ExtensionAndCase) {
    // Clashes are judged on the candidate before its case is changed. In the last case "ÄBC" meets
    // the finished äbc, but folding A to Z leaves Ä apart from ä, so rows 0 and 1 both end as
    // äbc.txt; row 2's "äbc" does match row 0 and gets _1. In the tar.gz case taking off .gz
    // leaves x.tar, which differs from x.
    const FinishCase cases[] = {
        {"typed with its full stop",
         PathStyle::Posix,
         u".txt",
         0,
         {{u"/p/a.jpg", u"a"}, {u"/p/b", u"b"}},
         {u"a..txt", u"b..txt"}},
        {"tar.gz: the earlier name less its extension reads x.tar",
         PathStyle::Posix,
         u"tar.gz",
         0,
         {{u"/p/1.dat", u"x"}, {u"/p/2.dat", u"x"}},
         {u"x.tar.gz", u"x.tar.gz"}},
        {"blanks in the extension text stay",
         PathStyle::Posix,
         u" t t ",
         0,
         {{u"/p/a.jpg", u"a"}},
         {u"a. t t "}},
        {"own extension part: none, lone full stop, folder with a dot",
         PathStyle::Posix,
         u"",
         0,
         {{u"/p/README", u"r"}, {u"/p/name.", u"n"}, {u"/p/rel1.2", u"f"}, {u"/p/.profile", u"p"}},
         {u"r", u"n.", u"f.2", u"p.profile"}},
        {"Windows style: the extension part stops at a colon",
         PathStyle::Windows,
         u"",
         0,
         {{u"D:\\x.y\\a:b", u"a"}, {u"D:\\data/x.txt", u"x"}},
         {u"a", u"x.txt"}},
        {"all upper case",
         PathStyle::Posix,
         u"",
         2,
         {{u"/p/a.jpg", u"photo"}, {u"/p/b.jpg", u"Photo"}},
         {u"PHOTO.JPG", u"PHOTO_1.JPG"}},
        {"all lower case beyond A to Z; the check folds only A to Z",
         PathStyle::Posix,
         u"TXT",
         1,
         {{u"/p/a.jpg", u"ÄBC"}, {u"/p/b.jpg", u"ÄBC"}, {u"/p/c.jpg", u"äbc"}},
         {u"äbc.txt", u"äbc.txt", u"äbc_1.txt"}},
    };
    for (const FinishCase& c : cases) {
        expectFinished(c);
    }
}

}  // namespace
}  // namespace numora
