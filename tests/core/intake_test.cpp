/*
 * Checks how dropped paths and command line parameters become rows. A drop leaves out paths
 * already listed or repeated within it, sorts the rest by full path and appends them below the
 * present rows; the command line is sorted the same way but keeps repeats. Both return the row
 * count before and after, so two equal numbers mean that nothing was added. The lookup behind the
 * question of what is new is compared with a plain walk over the same paths.
 */
#include "core/intake.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "ascii_collator.h"
#include "core/name_rules.h"

namespace numora {
namespace {

EntryList listOf(PathStyle style, std::initializer_list<const char16_t*> paths) {
    EntryList list(style);
    for (const char16_t* p : paths) {
        list.appendPath(p);
    }
    list.AddListItems(0);
    return list;
}

std::vector<Text> pathsOf(const EntryList& list) {
    std::vector<Text> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.push_back(list.path(i));
    }
    return out;
}

// The drop holds c, b, a and c again: b is listed and the second c is a repeat, so a and c are
// appended as rows 1 and 2, announced as one range with both ends included.
TEST(DropIntake, AppendsOnlyNewPathsInIntakeOrderAndKeepsEarlierNewNames) {
    EntryList list = listOf(PathStyle::Posix, {u"/p/b.jpg"});
    list.setNewName(0, u"001.jpg");
    std::vector<RowRange> announced;
    // A count the list cannot have here, so the check below fails if the hook never runs.
    std::size_t rowsSeenBefore = 99;
    RowHooks hooks;
    hooks.before = [&](RowRange r) {
        rowsSeenBefore = list.size();
        announced.push_back(r);
    };
    // When this hook runs the new rows are already at the end of the list, so its size is one past
    // the last row added.
    hooks.after = [&](RowRange r) { EXPECT_EQ(list.size(), r.last + 1); };

    const IntakeResult result = dropIntake(
        list, {u"/p/c.jpg", u"/p/b.jpg", u"/p/a.jpg", u"/p/c.jpg"}, AsciiCollator(), hooks);

    EXPECT_EQ(result, (IntakeResult{1, 3}));
    EXPECT_EQ(announced, (std::vector<RowRange>{{1, 2}}));
    EXPECT_EQ(rowsSeenBefore, 1u);
    EXPECT_EQ(pathsOf(list), (std::vector<Text>{u"/p/b.jpg", u"/p/a.jpg", u"/p/c.jpg"}));
    EXPECT_EQ(list.newName(0), u"001.jpg");
    EXPECT_EQ(list.presentName(1), u"a.jpg");
    EXPECT_EQ(list.newName(1), u"");
    EXPECT_EQ(list.newName(2), u"");
}

TEST(DropIntake, WhichPathsAreTheSameFile) {
    struct {
        PathStyle style;
        const char16_t* listed;
        std::vector<Text> dropped;
        std::vector<Text> added;
    } const cases[] = {
        // A to Z fold in the Windows style, nothing else does.
        {PathStyle::Windows, u"D:\\Photos\\IMG.jpg", {u"d:\\photos\\img.JPG"}, {}},
        {PathStyle::Windows, u"D:\\p\\Ａ.txt", {u"D:\\p\\ａ.txt"}, {u"D:\\p\\ａ.txt"}},
        {PathStyle::Windows, u"D:\\p\\Ä.txt", {u"D:\\p\\ä.txt"}, {u"D:\\p\\ä.txt"}},
        {PathStyle::Windows, u"D:\\x", {u"D:\\Y", u"d:\\y"}, {u"D:\\Y"}},
        // On POSIX file systems letter case makes another file.
        {PathStyle::Posix, u"/p/IMG.jpg", {u"/p/img.jpg"}, {u"/p/img.jpg"}},
        {PathStyle::Posix, u"/p/IMG.jpg", {u"/p/IMG.jpg"}, {}},
        {PathStyle::Posix, u"/x", {u"/p/Y", u"/p/y", u"/p/Y"}, {u"/p/Y", u"/p/y"}},
        // Other ways of writing one location are other paths.
        {PathStyle::Posix,
         u"/p/a.txt",
         {u"/p//a.txt", u"/p/./a.txt"},
         {u"/p/./a.txt", u"/p//a.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.listed, c.listed + Text(c.listed).size()));
        EntryList list = listOf(c.style, {c.listed});
        const IntakeResult result = dropIntake(list, c.dropped, AsciiCollator());
        // The listed path stays first whatever its order, and the added ones follow sorted. The
        // collator takes /p/Y and /p/y as equal, so they keep the order of the drop; /p/./a.txt
        // comes before /p//a.txt because '.' is the code unit just below '/'.
        std::vector<Text> expected{c.listed};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(pathsOf(list), expected);
        EXPECT_EQ(result, (IntakeResult{1, expected.size()}));
    }
}

// /p/b.txt comes before /p/Photos because the collator lower-cases the P, and b is below p. A path
// that ends in a separator has an empty present name.
TEST(DropIntake, FoldersAreOneEntryAndOrderFollowsTheFullPath) {
    EntryList list(PathStyle::Posix);
    const IntakeResult result =
        dropIntake(list, {u"/q/a.txt", u"/media/usb/", u"/p/Photos", u"/p/b.txt"}, AsciiCollator());
    EXPECT_EQ(result, (IntakeResult{0, 4}));
    const char16_t* paths[] = {u"/media/usb/", u"/p/b.txt", u"/p/Photos", u"/q/a.txt"};
    const char16_t* names[] = {u"", u"b.txt", u"Photos", u"a.txt"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.path(i), paths[i]);
        EXPECT_EQ(list.presentName(i), names[i]);
    }
}

TEST(DropIntake, NothingNewAddsNoRowAndCallsNoHook) {
    EntryList list = listOf(PathStyle::Windows, {u"C:\\a"});
    RowHooks hooks;
    hooks.before = [](RowRange) { ADD_FAILURE() << "no rows were added"; };
    EXPECT_EQ(dropIntake(list, {u"c:\\A"}, AsciiCollator(), hooks), (IntakeResult{1, 1}));
    EXPECT_EQ(dropIntake(list, {}, AsciiCollator(), hooks), (IntakeResult{1, 1}));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.pathCount(), 1u);
}

// No parameter is read as an option or dropped as a repeat: -x becomes a row, the first one
// because '-' is below '/', and /p/b has two.
TEST(CommandLineIntake, TakesEveryParameterInIntakeOrder) {
    EntryList list(PathStyle::Posix);
    const IntakeResult result =
        commandLineIntake(list, {u"/p/b", u"/p/a", u"/p/b", u"-x", u"rel/c"}, AsciiCollator());
    EXPECT_EQ(result, (IntakeResult{0, 5}));
    EXPECT_EQ(pathsOf(list), (std::vector<Text>{u"-x", u"/p/a", u"/p/b", u"/p/b", u"rel/c"}));
    EXPECT_EQ(commandLineIntake(list, {}, AsciiCollator()), (IntakeResult{5, 5}));
}

// The literal check: walk the list, comparing after lower-casing A to Z (Windows style) or
// exactly (POSIX style).
bool isNewFileByWalk(const EntryList& list, TextView path) {
    for (std::size_t i = 0; i < list.pathCount(); ++i) {
        const bool same = list.pathStyle() == PathStyle::Windows
                              ? asciiLower(list.path(i)) == asciiLower(path)
                              : list.path(i) == path;
        if (same) {
            return false;
        }
    }
    return true;
}

TEST(ListedPaths, AgreesWithAWalkOverTheList) {
    // Ten letters and lengths of one to three make 1110 possible paths, so repeats and paths that
    // differ only in case come up often. The fixed seed gives the same paths at each run.
    const char16_t letters[] = {u'a', u'A', u'z', u'Z', u'ａ', u'Ａ', u'ä', u'Ä', u'\\', u'/'};
    std::mt19937 random(20240607);
    const auto randomPath = [&] {
        Text path;
        for (std::size_t k = 1 + random() % 3; k > 0; --k) {
            path.push_back(letters[random() % std::size(letters)]);
        }
        return path;
    };
    for (PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        EntryList list(style);
        for (int i = 0; i < 300; ++i) {
            list.appendPath(randomPath());
        }
        list.AddListItems(0);
        // Half the paths found new are added, past the room made at first.
        ListedPaths listed(list);
        // What is added to the lookup goes into a second list, so that the walk sees it too while
        // the list the lookup was built from stays unchanged.
        EntryList added(style);
        // Growing a deque at its end leaves its texts in place; a vector could move them, and the
        // characters of short texts may lie inside the moved object.
        std::deque<Text> kept;  // the added texts stay where they are
        int newOnes = 0;
        for (int i = 0; i < 2000; ++i) {
            const Text path = randomPath();
            const bool expected = isNewFileByWalk(list, path) && isNewFileByWalk(added, path);
            ASSERT_EQ(listed.IsNewFile(path), expected) << int(style);
            newOnes += expected;
            // New paths met at odd steps are only asked about and must still count as new the next
            // time, so the question alone may not record a path.
            if (expected && i % 2 == 0) {
                listed.addIfNew(kept.emplace_back(path));
                added.appendPath(path);
                added.AddListItems(added.size());
            }
        }
        // Both answers occur often enough for the comparison to mean something.
        EXPECT_GT(newOnes, 200);
        EXPECT_LT(newOnes, 1800);
    }
}

}  // namespace
}  // namespace numora
