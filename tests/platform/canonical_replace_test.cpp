// Replacement mode with names written decomposed (か followed by the combining voiced sound
// mark, as some systems and archivers store them) and search texts typed composed, and the
// reverse: Update with the program's own normalizer, then Convert on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_cases.h"
#include "core/convert.h"
#include "core/naming.h"
#include "core/replace_naming.h"
#include "core/worked_replacements.h"
#include "platform/file_name_codec.h"
#include "platform/icu_normalizer.h"
#include "platform/posix_file_system.h"
#include "platform/qt_text_services.h"
#include "scratch_folder.h"

namespace numora {
namespace {

// UTF-8 of the combining marks, so that a decomposed name shows as such here.
const std::string kVoiced = "\xE3\x82\x99";      // U+3099 combining voiced sound mark
const std::string kSemiVoiced = "\xE3\x82\x9A";  // U+309A combining semi-voiced sound mark
const std::string kAcute = "\xCC\x81";           // U+0301 combining acute accent
const std::string kGrave = "\xCC\x80";           // U+0300 combining grave accent

// Checks the three answers the replace code needs from the normalizer: whether a text is plain,
// whether a code point starts a new piece, and what a decomposed sequence composes to.
TEST(IcuNormalizer, PlainTextsPiecesAndComposedForms) {
    const IcuNormalizer normalizer;
    // Composed kana, kanji and a composed é all count as plain, so being outside ASCII does not by
    // itself make a text not plain.
    EXPECT_TRUE(normalizer.isPlain(u"IMG_0001 がっこうのパンとヴァイオリン 写真 Café"));
    // One text for each way of not being plain: a combining mark, a character canonically
    // equivalent to another (U+212B, U+FA19), separate Hangul letters, a lone surrogate standing
    // for an undecodable byte, and a surrogate pair. The emoji has nothing to compose, so false
    // does not mean that normalizing would change the text. On failure the last UTF-16 unit is
    // printed as a number.
    for (const Text& notPlain : {Text(u"か\u3099"), Text(u"\u212B"), Text(u"\u1100\u1161"),
                                 Text(u"\uFA19"), Text(u"a\xDCFF"), Text(u"😀")}) {
        EXPECT_FALSE(normalizer.isPlain(notPlain)) << int(notPlain.back());
    }
    // A piece is a starting character with whatever joins it, so か followed by U+3099 is one
    // piece. Marks answer false here, which is what keeps a match from beginning or ending between
    // a letter and its mark.
    EXPECT_TRUE(normalizer.startsPiece(U'か'));
    EXPECT_TRUE(normalizer.startsPiece(U'😀'));
    EXPECT_FALSE(normalizer.startsPiece(0x3099));
    EXPECT_FALSE(normalizer.startsPiece(0x0301));
    EXPECT_FALSE(normalizer.startsPiece(0x1161));  // a Hangul vowel joins the letter before it
    EXPECT_EQ(normalizer.composed(u"か\u3099"), u"が");
    EXPECT_EQ(normalizer.composed(u"ウ\u3099"), u"ヴ");
    EXPECT_EQ(normalizer.composed(u"e\u0301"), u"é");
    // Three letters compose to one syllable: the leading consonant, the vowel and the final
    // consonant become the single character U+D55C.
    EXPECT_EQ(normalizer.composed(u"\u1112\u1161\u11AB"), u"한");
}

// The worked rows are all composed: both ways of searching give exactly what they gave
// before canonical equivalence, the fast one and the one piece by piece.
TEST(CanonicalSearch, WorkedRowsAsBefore) {
    const IcuNormalizer normalizer;
    for (const testing::WorkedReplacement& c : testing::kWorkedReplacements) {
        // The same search object is asked both ways, so a row that fails on one line only shows
        // that the two ways have drifted apart.
        const CanonicalSearch search(c.search, c.ignoreCase, normalizer);
        EXPECT_EQ(search.replaceIn(c.base, c.replacement), c.expected);
        EXPECT_EQ(search.replaceByPieces(c.base, c.replacement), c.expected);
    }
}

// One folder of files and one replacement. The outcomes follow the order of files, but after
// follows the order of the new names: in the first case with bytes that are not UTF-8, the list
// starts with the file renamed to ga, while the listing puts it last.
struct DiskCase {
    const char* what;
    std::vector<std::string> files;  // names as bytes, in list order
    Text search;
    Text replacement;
    bool ignoreCase;
    std::vector<std::string> after;  // listing() after Convert: new name = old name
    std::vector<EntryOutcome> outcomes;
};

TEST(CanonicalReplaceOnDisk, UpdateAndConvert) {
    using O = EntryOutcome;
    // These are the bytes of がっこう and "Café Crème" with each mark as its own character, so が takes
    // six bytes in UTF-8 instead of three.
    const std::string gakkouDecomposed = "か" + kVoiced + "っこう";
    const std::string cafeDecomposed = "Cafe" + kAcute + " Cre" + kGrave + "me";
    // Each case pairs a search with the exact bytes expected on disk, so a rest of a name that was
    // silently composed would fail. In the duplicate case both files become "school"; the second
    // gets _1 although its extension differs, giving school.jpg and school_1.png. The U+FFFD case
    // holds because the byte \xFF decodes to the lone surrogate U+DCFF, which is a different
    // character.
    const DiskCase cases[] = {
        {"dakuten: composed search, names decomposed and composed",
         {gakkouDecomposed + "_01.jpg", "がっこう_02.jpg"},
         u"がっこう",
         u"school",
         true,
         {"school_01.jpg=" + gakkouDecomposed + "_01.jpg", "school_02.jpg=がっこう_02.jpg"},
         {O::Renamed, O::Renamed}},
        {"handakuten; the decomposed rest of the name stays decomposed",
         {"ハ" + kSemiVoiced + "ンとハ" + kSemiVoiced + "ン.txt"},
         u"パン",
         u"bread",
         false,
         {"breadとbread.txt=ハ" + kSemiVoiced + "ンとハ" + kSemiVoiced + "ン.txt"},
         {O::Renamed}},
        {"ヴ; the rest keeps its own marks",
         {"ウ" + kVoiced + "ァイオリンとか" + kVoiced + "っき.mp3"},
         u"ヴァイオリン",
         u"violin",
         false,
         {"violinとか" + kVoiced + "っき.mp3=ウ" + kVoiced + "ァイオリンとか" + kVoiced +
          "っき.mp3"},
         {O::Renamed}},
        {"Latin accents, A to Z ignoring case on top",
         {cafeDecomposed + ".txt"},
         u"café",
         u"Bar",
         true,
         {"Bar Cre" + kGrave + "me.txt=" + cafeDecomposed + ".txt"},
         {O::Renamed}},
        {"the search text itself decomposed",
         {"がっこう.jpg", "ヴィオラ.mp3"},
         u"か\u3099っこう",
         u"school",
         false,
         {"school.jpg=がっこう.jpg", "ヴィオラ.mp3=ヴィオラ.mp3"},
         {O::Renamed, O::Unchanged}},
        {"a match may not start inside a decomposed sequence",
         {gakkouDecomposed + ".jpg", "ハ" + kVoiced + ".jpg"},
         u"\u3099っこう",
         u"",
         false,
         {gakkouDecomposed + ".jpg=" + gakkouDecomposed + ".jpg",
          "ハ" + kVoiced + ".jpg=ハ" + kVoiced + ".jpg"},
         {O::Unchanged, O::Unchanged}},
        {"a match may not end inside a decomposed sequence: か is not が",
         {gakkouDecomposed + ".jpg", "ハ" + kSemiVoiced + "ン.png"},
         u"か",
         u"X",
         false,
         {gakkouDecomposed + ".jpg=" + gakkouDecomposed + ".jpg",
          "ハ" + kSemiVoiced + "ン.png=ハ" + kSemiVoiced + "ン.png"},
         {O::Unchanged, O::Unchanged}},
        {"equal after replacing: the duplicate suffix as ever",
         {gakkouDecomposed + ".jpg", "がっこう.png"},
         u"がっこう",
         u"school",
         false,
         {"school.jpg=" + gakkouDecomposed + ".jpg", "school_1.png=がっこう.png"},
         {O::Renamed, O::Renamed}},
        {"names that are not UTF-8: matched around the byte, never through it",
         {"か" + kVoiced + "\xFF.jpg", "e\xFF" + kAcute + ".txt",
          "a\xFF"
          "b.txt"},
         u"が",
         u"ga",
         false,
         {"a\xFF"
          "b.txt=a\xFF"
          "b.txt",
          "e\xFF" + kAcute + ".txt=e\xFF" + kAcute + ".txt",
          "ga\xFF.jpg=か" + kVoiced + "\xFF.jpg"},
         {O::Renamed, O::Unchanged, O::Unchanged}},
        {"a byte that is not UTF-8 is no replacement character and composes with nothing",
         {"a\xFF"
          "b.txt",
          "e\xFF" + kAcute + ".txt"},
         u"\uFFFD",
         u"X",
         false,
         {"a\xFF"
          "b.txt=a\xFF"
          "b.txt",
          "e\xFF" + kAcute + ".txt=e\xFF" + kAcute + ".txt"},
         {O::Unchanged, O::Unchanged}},
        {"é does not reach across the byte to the mark",
         {"e\xFF" + kAcute + ".txt"},
         u"é",
         u"X",
         false,
         {"e\xFF" + kAcute + ".txt=e\xFF" + kAcute + ".txt"},
         {O::Unchanged}},
    };
    const QtCaseMapper caseMapper;
    const IcuNormalizer normalizer;
    // Each case gets a folder of its own, since several cases create the same names and leftovers
    // would change the listing. The trace adds the case's description to any failure.
    for (const DiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        createItems(folder.path(), c.files);
        EntryList list;
        for (const std::string& file : c.files) {
            // Names go through the same byte decoding as real paths, so bytes that are not UTF-8
            // reach the search as lone surrogates and can be written back unchanged.
            list.appendPath(decodeFileName(folder.path() + "/" + file));
        }
        // The appended paths are taken into the list here, before names are made for its entries.
        list.AddListItems(0);
        // This must succeed before anything is moved, because Convert works from the new names set
        // here. A failure ends the whole test, so later cases do not run.
        ASSERT_EQ(MakeReplaceNames(list, {c.search, c.replacement, c.ignoreCase, normalizer},
                                   FinishOptions{}, caseMapper),
                  NamingOutcome::Named);
        PosixFileSystem fileSystem;
        const ConvertResult result = convertEntries(list, fileSystem);
        // The part after the equals sign tells which original file now bears the name, so two
        // files that swapped names would be noticed.
        EXPECT_EQ(listing(folder.path()), c.after);
        EXPECT_EQ(result.outcomes, c.outcomes);
        // No message is expected even where every entry stays unchanged: a search that finds
        // nothing is no error.
        EXPECT_EQ(result.message, ConvertResult::Message::None);
    }
}

}  // namespace
}  // namespace numora
