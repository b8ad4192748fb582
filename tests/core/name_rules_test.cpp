/*
 * Pins down the text rules for names: cutting a path into folder, file name and extension,
 * comparing text with A to Z folded, and small helpers for searching, cutting and writing numbers.
 * The path tables pass through expectParts, which tries the four part functions on one path; the
 * two styles differ in which characters separate folders. The functions are called on literals,
 * with no state carried from row to row.
 */
#include "core/name_rules.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// `prefix` keeps its last separator, so prefix plus fileName gives the path again. `directory` is
// the prefix without that separator, save where dropping it would change the folder, and
// `extension` is the end of fileName from its last full stop, the stop included.
struct PathPartsCase {
    const char16_t* path;
    const char16_t* prefix;
    const char16_t* directory;
    const char16_t* fileName;
    const char16_t* extension;
};

void expectParts(const PathPartsCase& c, PathStyle style) {
    // The number in the trace is the path's length in UTF-16 units, not its row in the table.
    SCOPED_TRACE(::testing::Message() << "path #" << std::u16string_view(c.path).size());
    EXPECT_EQ(directoryPrefix(c.path, style), c.prefix);
    EXPECT_EQ(directoryPart(c.path, style), c.directory);
    EXPECT_EQ(fileNamePart(c.path, style), c.fileName);
    EXPECT_EQ(extensionPart(c.path, style), c.extension);
}

TEST(PathParts, WindowsStyleWorkedRows) {
    const PathPartsCase cases[] = {
        {u"D:\\photos\\img01.jpg", u"D:\\photos\\", u"D:\\photos", u"img01.jpg", u".jpg"},
        {u"D:\\img01.jpg", u"D:\\", u"D:\\", u"img01.jpg", u".jpg"},
        {u"D:\\data\\archive.tar.gz", u"D:\\data\\", u"D:\\data", u"archive.tar.gz", u".gz"},
        {u"D:\\data\\README", u"D:\\data\\", u"D:\\data", u"README", u""},
        {u"D:\\data\\name.", u"D:\\data\\", u"D:\\data", u"name.", u"."},
        {u".profile", u"", u"", u".profile", u".profile"},
        {u"D:\\rel1.2\\notes", u"D:\\rel1.2\\", u"D:\\rel1.2", u"notes", u""},
        {u"D:\\data\\sub\\", u"D:\\data\\sub\\", u"D:\\data\\sub", u"", u""},
        {u"\\a.txt", u"\\", u"\\", u"a.txt", u".txt"},
        {u"D:a.txt", u"D:", u"D:", u"a.txt", u".txt"},
        {u"a.txt", u"", u"", u"a.txt", u".txt"},
        {u"D:\\data/x.txt", u"D:\\", u"D:\\", u"data/x.txt", u".txt"},
        {u"\\\\server\\\\a.txt", u"\\\\server\\\\", u"\\\\server\\\\", u"a.txt", u".txt"},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        expectParts(c, PathStyle::Windows);
    }
}

TEST(PathParts, PosixStyle) {
    // The slash alone separates; backslash and colon belong to names. A single closing slash is
    // dropped, so /data/ gives /data, while / and /data// stay as they are.
    const PathPartsCase cases[] = {
        {u"/home/taro/img01.jpg", u"/home/taro/", u"/home/taro", u"img01.jpg", u".jpg"},
        {u"/img01.jpg", u"/", u"/", u"img01.jpg", u".jpg"},
        {u"/data/archive.tar.gz", u"/data/", u"/data", u"archive.tar.gz", u".gz"},
        {u"/data/README", u"/data/", u"/data", u"README", u""},
        {u"/data/name.", u"/data/", u"/data", u"name.", u"."},
        {u".profile", u"", u"", u".profile", u".profile"},
        {u"/rel1.2/notes", u"/rel1.2/", u"/rel1.2", u"notes", u""},
        {u"/data/sub/", u"/data/sub/", u"/data/sub", u"", u""},
        {u"//a.txt", u"//", u"//", u"a.txt", u".txt"},
        {u"/data//x.txt", u"/data//", u"/data//", u"x.txt", u".txt"},
        {u"a.txt", u"", u"", u"a.txt", u".txt"},
        {u"rel/写真.JPG", u"rel/", u"rel", u"写真.JPG", u".JPG"},
        {u"/d\\ir:x/a\\b:c.txt", u"/d\\ir:x/", u"/d\\ir:x", u"a\\b:c.txt", u".txt"},
        {u"/", u"/", u"/", u"", u""},
    };
    for (const auto& c : cases) {
        expectParts(c, PathStyle::Posix);
    }
}

TEST(AsciiCase, FoldsOnlyAToZ) {
    EXPECT_EQ(asciiLower(u"ABC xyz"), u"abc xyz");
    EXPECT_EQ(asciiLower(u"ÄΩЯＡ"), u"ÄΩЯＡ");
    EXPECT_TRUE(sameTextAsciiNoCase(u"D:\\Photos", u"d:\\photos"));
    EXPECT_FALSE(sameTextAsciiNoCase(u"Ä", u"ä"));
    EXPECT_FALSE(sameTextAsciiNoCase(u"Ａ", u"ａ"));
    EXPECT_FALSE(sameText(u"a", u"A"));
    EXPECT_FALSE(sameTextAsciiNoCase(u"ab", u"abc"));
}

TEST(TextPieces, FirstOccurrenceAndLeadingParts) {
    // Positions count from 1, which leaves 0 for "not found" and for an empty needle: "b" in
    // "abcb" gives 2.
    struct {
        const char16_t* needle;
        const char16_t* text;
        std::size_t expected;
    } const occurrences[] = {
        {u"", u"", 0},      {u"", u"abc", 0},    {u"a", u"", 0},    {u"abcd", u"abc", 0},
        {u"b", u"abcb", 2}, {u"aa", u"aaa", 1},  {u"c", u"abc", 3}, {u"ＡＢ", u"xＡＢ", 2},
        {u"x", u"abc", 0},  {u"abc", u"abc", 1},
    };
    for (const auto& c : occurrences) {
        EXPECT_EQ(firstOccurrence(c.needle, c.text), c.expected)
            << "in text of length " << TextView(c.text).size();
    }
    // Counts outside the text are clamped: below zero takes nothing, and above the length takes
    // the whole text.
    EXPECT_EQ(leadingPart(u"abc", -1), u"");
    EXPECT_EQ(leadingPart(u"abc", 0), u"");
    EXPECT_EQ(leadingPart(u"abc", 2), u"ab");
    EXPECT_EQ(leadingPart(u"abc", 9), u"abc");
    EXPECT_EQ(removeLeadingPart(u"abc", -1), u"abc");
    EXPECT_EQ(removeLeadingPart(u"abc", 1), u"bc");
    EXPECT_EQ(removeLeadingPart(u"abc", 3), u"");
    EXPECT_EQ(removeLeadingPart(u"", 2), u"");
}

TEST(TextPieces, DecimalText) {
    EXPECT_EQ(decimalText(0), u"0");
    EXPECT_EQ(decimalText(-2147483648LL), u"-2147483648");
    // One above the largest signed 32-bit integer, so a conversion through a narrower type would
    // change it.
    EXPECT_EQ(decimalText(2147483648LL), u"2147483648");
    EXPECT_EQ(decimalText(104), u"104");
}

}  // namespace
}  // namespace numora
