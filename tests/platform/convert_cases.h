// Convert on disk: a table of lists and what each leaves on disk, in its rows and in its
// message. The same table runs on the ordinary disk (names heed case) and on an exFAT volume
// (names ignore case; no links, no hard links, no no-replace rename).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "platform/file_name_codec.h"
#include "platform/folder_listing_file_system.h"
#include "platform/posix_file_system.h"
#include "scratch_folder.h"

namespace numora {

// GoogleTest calls this to show an outcome by name in a failed comparison. The enum's value is the
// index into the table, so the names must stand in the order of the enum, and a new outcome needs
// its name here or the lookup runs past the end.
inline void PrintTo(EntryOutcome outcome, std::ostream* out) {
    static const char* const names[] = {"Unchanged", "Renamed",     "Parked", "Refused",
                                        "Missing",   "ListedTwice", "Stopped"};
    *out << names[static_cast<int>(outcome)];
}

// The kind of disk a run takes place on: whether "a" and "A" are two names there or one.
enum class NameCase { Heeded, Ignored };

// One row of the table, filled by position, so a new field belongs at the end with a default, as
// paths has, or every row must change. The fields entries, presentNames, outcomes and, when given,
// paths run in parallel: index i in each of them speaks of the same list entry.
struct ConvertCase {
    const char* title;
    // Where the row applies: both kinds of file system unless it names one.
    std::vector<NameCase> on;
    // A trailing slash makes a folder, "l->a" a link l that points to a, and a plain name a file.
    std::vector<std::string> before;  // items on disk, as createItems() takes them
    std::vector<std::pair<std::string, std::string>> entries;  // relative path -> new name
    // "b=a" reads: the file now at b is the one created as a, so a swap shows as "a=b", "b=a". The
    // comparison heeds order, and "x.faultname=b" comes before "x=a" because '.' sorts before '='.
    std::vector<std::string> after;                            // listing() after Convert
    // The name each entry has after the run, missing items included: they keep the name they were
    // listed with.
    std::vector<std::string> presentNames;
    std::vector<EntryOutcome> outcomes;
    // Whether a second pass is expected. One is needed when an entry could not reach its new name
    // the first time: with a to b and b to c, a is parked as b.faultname, b moves to c, and the
    // second pass takes b.faultname to b. With the two entries listed the other way round, b is
    // free by the time a is reached and one pass does.
    bool secondPass;
    ConvertResult::Message message;
    // The rows' paths after Convert, relative; when empty, each path keeps its listed folder
    // and ends in its present name.
    std::vector<std::string> paths = {};
};

// The table that the runs on both kinds of disk and the forecast tests share, so a changed row
// changes what all of them expect. Rows that lean on links, or on names that are not UTF-8, are
// kept to the disk that heeds case.
inline const std::vector<ConvertCase>& convertCases() {
    using O = EntryOutcome;
    using M = ConvertResult::Message;
    // A row opens with its title and then one of these two lists, or {} to run on both kinds of
    // disk.
    const auto heeded = std::vector<NameCase>{NameCase::Heeded};
    const auto ignored = std::vector<NameCase>{NameCase::Ignored};
    // 256 letters are one too many on either disk: file names end at 255 bytes on common Linux
    // file systems and at 255 UTF-16 units on exFAT.
    const std::string longName(256, 'x');
    // Built on the first call and kept, so the returned reference stays valid. Two rows repay a
    // trace. Start 2 over 1, 2, 2, 3: 1 and the first 2 are parked because 2 and 3 are held, the
    // second 2 is passed over as listed twice, 3 moves to 5, and the second pass takes the parked
    // ones to 2 and 3. Where 2.jpg is gone, 1.jpg is still parked as 2.jpg.faultname although
    // 2.jpg is free; otherwise two rows would name the same path.
    static const std::vector<ConvertCase> cases = {
        {"chain, target first in the list",
         {},
         {"a", "b"},
         {{"a", "b"}, {"b", "c"}},
         {"b=a", "c=b"},
         {"b", "c"},
         {O::Renamed, O::Renamed},
         true,
         M::None},
        {"chain, free target first",
         {},
         {"a", "b"},
         {{"b", "c"}, {"a", "b"}},
         {"b=a", "c=b"},
         {"c", "b"},
         {O::Renamed, O::Renamed},
         false,
         M::None},
        {"swap",
         {},
         {"a", "b"},
         {{"a", "b"}, {"b", "a"}},
         {"a=b", "b=a"},
         {"b", "a"},
         {O::Renamed, O::Renamed},
         true,
         M::None},
        {"three-cycle",
         {},
         {"a", "b", "c"},
         {{"a", "b"}, {"b", "c"}, {"c", "a"}},
         {"a=c", "b=a", "c=b"},
         {"b", "c", "a"},
         {O::Renamed, O::Renamed, O::Renamed},
         true,
         M::None},
        {"Japanese names in a chain",
         {},
         {"写真.jpg", "旅行_001.jpg"},
         {{"写真.jpg", "旅行_001.jpg"}, {"旅行_001.jpg", "旅行_002.jpg"}},
         {"旅行_001.jpg=写真.jpg", "旅行_002.jpg=旅行_001.jpg"},
         {"旅行_001.jpg", "旅行_002.jpg"},
         {O::Renamed, O::Renamed},
         true,
         M::None},
        {"two entries, one new name",
         {},
         {"a", "b"},
         {{"a", "x"}, {"b", "x"}},
         {"x.faultname=b", "x=a"},
         {"x", "x.faultname"},
         {O::Renamed, O::Parked},
         true,
         M::SomeFailed},
        {"target held by an item outside the list",
         {},
         {"a", "x"},
         {{"a", "x"}},
         {"x.faultname=a", "x=x"},
         {"x.faultname"},
         {O::Parked},
         true,
         M::SomeFailed},
        {"parking name taken, target never freed",
         {},
         {"a", "b", "b.faultname"},
         {{"a", "b"}},
         {"a=a", "b.faultname=b.faultname", "b=b"},
         {"a"},
         {O::Refused},
         true,
         M::SomeFailed},
        {"parking name taken, target freed later in the pass",
         {},
         {"a", "b", "b.faultname"},
         {{"a", "b"}, {"b", "c"}},
         {"b.faultname=b.faultname", "b=a", "c=b"},
         {"b", "c"},
         {O::Renamed, O::Renamed},
         true,
         M::None},
        {"new name equal to the present name",
         {},
         {"a"},
         {{"a", "a"}},
         {"a=a"},
         {"a"},
         {O::Unchanged},
         false,
         M::None},
        {"case only, names heed case",
         heeded,
         {"a.txt"},
         {{"a.txt", "A.txt"}},
         {"A.txt=a.txt"},
         {"A.txt"},
         {O::Renamed},
         false,
         M::None},
        {"case only, names ignore case",
         ignored,
         {"a.txt"},
         {{"a.txt", "A.txt"}},
         {"A.txt=a.txt"},
         {"A.txt"},
         {O::Renamed},
         true,
         M::None},
        {"case-only swap, names ignore case",
         ignored,
         {"a", "B"},
         {{"a", "A"}, {"B", "b"}},
         {"A=a", "b=B"},
         {"A", "b"},
         {O::Renamed, O::Renamed},
         true,
         M::None},
        {"folder before the file inside it: the file's path follows, then it is renamed",
         {},
         {"d/", "d/f"},
         {{"d", "e"}, {"d/f", "g"}},
         {"e/", "e/g=d/f"},
         {"e", "g"},
         {O::Renamed, O::Renamed},
         false,
         M::None,
         {"e", "e/g"}},
        {"file before the folder that holds it: the file's path follows the folder",
         {},
         {"d/", "d/f"},
         {{"d/f", "g"}, {"d", "e"}},
         {"e/", "e/g=d/f"},
         {"g", "e"},
         {O::Renamed, O::Renamed},
         false,
         M::None,
         {"e/g", "e"}},
        {"folder renamed, another listed folder takes its old name",
         {},
         {"d/", "d/f", "h/", "h/f"},
         {{"d", "e"}, {"d/f", "g"}, {"h", "d"}},
         {"d/", "d/f=h/f", "e/", "e/g=d/f"},
         {"e", "g", "d"},
         {O::Renamed, O::Renamed, O::Renamed},
         false,
         M::None,
         {"e", "e/g", "d"}},
        {"folder gone with a listed file in it: nothing moves into its name",
         {},
         {"h/"},
         {{"h", "d"}, {"d/f", "g"}},
         {"d.faultname/"},
         {"d.faultname", "f"},
         {O::Parked, O::Missing},
         true,
         M::SomeFailed},
        {"item gone, an earlier entry's target is its path",
         {},
         {"1.jpg"},
         {{"1.jpg", "2.jpg"}, {"2.jpg", "3.jpg"}},
         {"2.jpg.faultname=1.jpg"},
         {"2.jpg.faultname", "2.jpg"},
         {O::Parked, O::Missing},
         true,
         M::SomeFailed},
        {"item gone, a target differs from its path by case alone",
         {},
         {"a"},
         {{"a", "b"}, {"B", "c"}},
         {"b.faultname=a"},
         {"b.faultname", "B"},
         {O::Parked, O::Missing},
         true,
         M::SomeFailed},
        {"item gone, a target differs from its path by the case of an accented letter",
         {},
         {"a"},
         {{"a", "\xC3\xA9"}, {"\xC3\x89", "c"}},
         {"\xC3\xA9.faultname=a"},
         {"\xC3\xA9.faultname", "\xC3\x89"},
         {O::Parked, O::Missing},
         true,
         M::SomeFailed},
        {"the same path twice inside a chain (start 2 over 1, 2, 2, 3)",
         {},
         {"1", "2", "3"},
         {{"1", "2"}, {"2", "3"}, {"2", "4"}, {"3", "5"}},
         {"2=1", "3=2", "5=3"},
         {"2", "3", "3", "5"},
         {O::Renamed, O::Renamed, O::ListedTwice, O::Renamed},
         true,
         M::SomeFailed},
        {"the same path twice, one new name",
         {},
         {"a"},
         {{"a", "b"}, {"a", "b"}},
         {"b=a"},
         {"b", "b"},
         {O::Renamed, O::ListedTwice},
         false,
         M::None},
        {"new name \".\"",
         {},
         {"a"},
         {{"a", "."}},
         {"a=a"},
         {"a"},
         {O::Refused},
         true,
         M::SomeFailed},
        {"new name \"..\"",
         {},
         {"d/", "d/a"},
         {{"d/a", ".."}},
         {"d/", "d/a=d/a"},
         {"a"},
         {O::Refused},
         true,
         M::SomeFailed},
        {"item gone before Convert",
         {},
         {"b"},
         {{"a", "x"}, {"b", "c"}},
         {"c=b"},
         {"a", "c"},
         {O::Missing, O::Renamed},
         false,
         M::SomeFailed},
        {"dangling link",
         heeded,
         {"l->nowhere"},
         {{"l", "m"}},
         {"l->nowhere"},
         {"l"},
         {O::Missing},
         false,
         M::SomeFailed},
        {"link to a file moves as a link",
         heeded,
         {"a", "l->a"},
         {{"l", "m"}},
         {"a=a", "m->a"},
         {"m"},
         {O::Renamed},
         false,
         M::None},
        {"dangling link at the target",
         heeded,
         {"a", "x->nowhere"},
         {{"a", "x"}},
         {"a=a", "x->nowhere"},
         {"a"},
         {O::Refused},
         true,
         M::SomeFailed},
        {"names that are not UTF-8",
         heeded,
         {"a\xFF"},
         {{"a\xFF", "b\xFE\x82\xA0"}},
         {"b\xFE\x82\xA0=a\xFF"},
         {"b\xFE\x82\xA0"},
         {O::Renamed},
         false,
         M::None},
        {"new name over 255 bytes",
         {},
         {"a"},
         {{"a", longName}},
         {"a=a"},
         {"a"},
         {O::Refused},
         true,
         M::SomeFailed},
    };
    return cases;
}

// Makes the file system that Convert runs over for one list.
using FileSystemMaker = std::function<std::unique_ptr<FileSystem>(const EntryList&)>;

// Takes a list it has no use for so that it fits FileSystemMaker and can be swapped with the
// makers that read the list's folders.
inline std::unique_ptr<FileSystem> makePosixFileSystem(const EntryList&) {
    return std::make_unique<PosixFileSystem>();
}

// Reads every folder that holds a listed item, however few.
inline std::unique_ptr<FileSystem> makeFolderListingFileSystem(const EntryList& list) {
    return std::make_unique<FolderListingFileSystem>(list,
                                                     FolderListingFileSystem::Reading::Always);
}

// Moves handed over a few at a time: the small runs of the tests go through the mover's
// threads, refusals and stops among them.
constexpr std::size_t kTestBatch = 3;

// The same with a mover, as the window runs Convert: the moves of known files are made on the
// mover's thread while the run goes on.
class MovingFolderListingFileSystem final : public LooksAtNoItem<> {
public:
    // The mover is given the queue inside reading_ and takes batches of at most three moves from
    // the tests' short lists.
    explicit MovingFolderListingFileSystem(const EntryList& list)
        : reading_(list, FolderListingFileSystem::Reading::Always),
          mover_(reading_.moveQueue(), kTestBatch) {}

    bool exists(TextView path) override { return reading_.exists(path); }
    bool moveNoReplace(TextView from, TextView to) override {
        return reading_.moveNoReplace(from, to);
    }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return reading_.lastMoveError(); }
    Known known(TextView path) override { return reading_.known(path); }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override {
        return reading_.handOverPlanned(entry, from, to);
    }
    Settled settle() override { return reading_.settle(); }
    Settled cancel() override { return reading_.cancel(); }

private:
    FolderListingFileSystem reading_;
    posix::OpenMoveQueue mover_;
};

inline std::unique_ptr<FileSystem> makeMovingFolderListingFileSystem(const EntryList& list) {
    return std::make_unique<MovingFolderListingFileSystem>(list);
}

// Goes back to bytes so that names can be compared with the table's, which include ones that are
// not valid UTF-8, such as "a\xFF".
inline std::string encodedPresentName(const EntryList& list, std::size_t i) {
    return encodeFileName(list.presentName(i));
}

// Lists the entries under `root`, gives them their new names and converts.
inline ConvertResult convertOnDisk(const std::string& root,
                                   const std::vector<std::pair<std::string, std::string>>& entries,
                                   EntryList& list,
                                   const FileSystemMaker& makeFileSystem = makePosixFileSystem) {
    // All paths go in first and the new names follow by index, so row i of the list must be entry
    // i. A path listed twice therefore keeps two rows, each with its own new name.
    for (const auto& entry : entries) {
        list.appendPath(decodeFileName(root + "/" + entry.first));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list.setNewName(i, decodeFileName(entries[i].second));
    }
    // Made only once the list is complete, since a maker may read the list. It is destroyed on
    // return, before the callers look at what is on the disk.
    const std::unique_ptr<FileSystem> fileSystem = makeFileSystem(list);
    return convertEntries(list, *fileSystem);
}

// What a file system takes beyond folders and files with UTF-8 names; a row that needs more
// is left out where it is missing (some shares take no symbolic links, NTFS takes no name that
// is not UTF-8).
struct NamesTaken {
    bool symbolicLinks = true;
    bool anyBytes = true;
};

inline bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

inline bool takes(const NamesTaken& taken, const ConvertCase& c) {
    for (const std::string& item : c.before) {
        if ((!taken.symbolicLinks && item.find("->") != std::string::npos) ||
            (!taken.anyBytes && !isUtf8(item))) {
            return false;
        }
    }
    for (const auto& [path, newName] : c.entries) {
        if (!taken.anyBytes && (!isUtf8(path) || !isUtf8(newName))) {
            return false;
        }
    }
    return true;
}

// Runs every row meant for `kind` (and that the file system takes) in a fresh folder under
// `parent`. Where `fixtures` is given, it is `parent` as seen elsewhere (a share's folder on
// its server's disk): each row's folder and items are made there and read back there, and
// converted under `parent`. (A rename that rclone's server refuses, as of a name over 255
// bytes, leaves its mount listing the new name, which no look finds, in place of the old.)
inline void runConvertCases(const std::string& parent, NameCase kind,
                            const FileSystemMaker& makeFileSystem = makePosixFileSystem,
                            const NamesTaken& taken = {}, const std::string& fixtures = {}) {
    const std::string madeUnder = fixtures.empty() ? parent : fixtures;
    for (const ConvertCase& c : convertCases()) {
        if ((!c.on.empty() && c.on.front() != kind) || !takes(taken, c)) {
            continue;
        }
        SCOPED_TRACE(c.title);
        ScratchFolder made(madeUnder);
        createItems(made.path(), c.before);
        const std::string folder = parent + made.path().substr(madeUnder.size());
        EntryList list;
        const ConvertResult result = convertOnDisk(folder, c.entries, list, makeFileSystem);

        EXPECT_EQ(listing(made.path()), c.after);
        ASSERT_EQ(list.size(), c.presentNames.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(encodedPresentName(list, i), c.presentNames[i]) << "row " << i;
            const std::string& listed = c.entries[i].first;
            const std::string expectedPath =
                c.paths.empty() ? listed.substr(0, listed.rfind('/') + 1) + c.presentNames[i]
                                : c.paths[i];
            EXPECT_EQ(encodeFileName(list.path(i)), folder + "/" + expectedPath) << "row " << i;
            EXPECT_EQ(encodeFileName(list.newName(i)), c.entries[i].second);
        }
        EXPECT_EQ(result.outcomes, c.outcomes);
        EXPECT_EQ(result.secondPassRan, c.secondPass);
        EXPECT_EQ(result.message, c.message);
    }
}

}  // namespace numora
