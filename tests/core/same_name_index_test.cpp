// The index must name every list exactly as the scan over all earlier entries does. Random
// lists crowd many equal and nearly equal candidates into a few folders, so that suffixes,
// suffixed names that clash again and names that already end in a suffix all occur.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "core/name_finishing.h"
#include "naming_test_support.h"
#include "table_case_mapper.h"

namespace numora {
namespace {

using testing::newNames;
using testing::TableCaseMapper;

template <std::size_t N>
const char16_t* pick(std::mt19937& random, const std::array<const char16_t*, N>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

EntryList randomList(std::mt19937& random, PathStyle style, std::size_t size) {
    const std::array<const char16_t*, 5> posixFolders = {u"/p/", u"/P/", u"/q/", u"/Ä/", u""};
    const std::array<const char16_t*, 5> windowsFolders = {u"D:\\Photos\\", u"d:\\photos\\",
                                                           u"D:\\", u"d:", u"E:\\x.y\\"};
    const std::array<const char16_t*, 8> files = {u"f.jpg", u"f.JPG", u"f.txt",    u"f",
                                                  u"f.",    u".f",    u"f.tar.gz", u"写真.png"};
    EntryList list(style);
    for (std::size_t i = 0; i < size; ++i) {
        list.appendPath(Text(style == PathStyle::Posix ? pick(random, posixFolders)
                                                       : pick(random, windowsFolders)) +
                        pick(random, files));
    }
    list.AddListItems(0);
    return list;
}

TEST(SameNameIndex, NamesEveryListLikeTheScan) {
    const std::array<const char16_t*, 14> candidates = {u"a",     u"A",    u"a_1", u"A_1", u"a_2",
                                                        u"a_1_1", u"_1",   u"",    u"a.b", u"a.txt",
                                                        u"a?b",   u"a？b", u"ä",   u"Ä"};
    const std::array<const char16_t*, 6> extensionTexts = {u"",   u"",       u"txt",
                                                           u".x", u"tar.gz", u"1"};
    const TableCaseMapper mapper;
    std::mt19937 random(20240607);
    for (int round = 0; round < 600; ++round) {
        const PathStyle style = round % 3 == 0 ? PathStyle::Windows : PathStyle::Posix;
        const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        EntryList indexed = randomList(random, style, size);
        // Some runs start later: the rows before keep older names that take part in the check.
        const std::size_t first =
            round % 4 == 0 ? std::uniform_int_distribution<std::size_t>(0, size)(random) : 0;
        for (std::size_t j = 0; j < first; ++j) {
            indexed.setNewName(j, Text(pick(random, candidates)) + pick(random, extensionTexts));
        }
        EntryList scanned = indexed;
        const FinishOptions options{pick(random, extensionTexts),
                                    std::uniform_int_distribution<int>(-1, 2)(random)};
        std::vector<Text> chosen;
        for (std::size_t i = first; i < size; ++i) {
            chosen.push_back(pick(random, candidates));
        }
        NameFinisher byIndex(indexed, options, mapper, first, SameNameCheck::Indexed);
        NameFinisher byScan(scanned, options, mapper, first, SameNameCheck::LiteralScan);
        for (std::size_t i = first; i < size; ++i) {
            byIndex.finishEntry(i, chosen[i - first]);
            byScan.finishEntry(i, chosen[i - first]);
        }
        ASSERT_EQ(newNames(indexed), newNames(scanned)) << "round " << round;
    }
}

}  // namespace
}  // namespace numora
