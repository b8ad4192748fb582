#include "platform/name_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace numora {
namespace {

// The order is exactly std::sort's, on names that differ in their first 16 bytes, only after
// them, in length only, and in bytes above 0x7F (which must count as large, not negative).
TEST(NameSort, GivesTheOrderOfTheStandardSort) {
    std::vector<std::string> names = {
        "file_000010.dat",
        "file_000001.dat",
        "file_0000010.dat",
        "a",
        "",
        "ab",
        "abcdefghijklmnop",
        "abcdefghijklmnopq",
        "abcdefghijklmnopa",
        "abcdefghijklmno",
        "abcdefgh",
        "abcdefghi",
        "\xE5\x86\x99\xE7\x9C\x9F.jpg",
        "\xFF",
        "\x7F",
        "Z",
        "z",
        "photo_2026-12-17 10.00.00 (1).jpg",
        "photo_2026-12-17 10.00.00 (2).jpg",
    };
    // And random names over a small alphabet with the high bytes in it, of lengths around
    // the 8 and 16 bytes the keys hold, so that many share long beginnings.
    std::mt19937 random(17);
    const std::string alphabet = "ab\x80\xFF";
    for (int i = 0; i < 3000; ++i) {
        std::string name(random() % 24, 'a');
        for (char& c : name) {
            c = alphabet[random() % alphabet.size()];
        }
        names.push_back(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    sortByBytes(names);
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace numora
