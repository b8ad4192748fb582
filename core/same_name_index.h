// Finds the earlier entries that clash with a candidate without comparing it with every one
// of them: each finished new name is filed under its folder and its name less the extension
// part, both with A to Z folded, each key holding its rows in ascending order.
//
// Worked example, one folder, candidates in row order and finished names:
//
//   row  candidate  lookups (key, first row at or after `from`)      new name
//   0    a_1        (a_1, 0) none                                     a_1.jpg
//   1    a          (a, 0) none                                       a.txt
//   2    a          (a, 0) row 1 -> a_1; (a_1, 2) none                a_1.jpg
//
// Row 2 is not compared with row 0 again, because after the clash with row 1 only later
// rows count; this is what makes the result that of the one-pass scan.
//
// Many equal candidates (x, x_1, x_2, ... x_999) would make each new x walk the whole chain
// of clashes again. Rows are only ever added after all filed rows, so every step of a chain
// that found a row stays valid: the index remembers where each candidate's chain stopped and
// the next equal candidate resumes there, looking only at the step that found nothing.
//
// The keys are not copied: a filed key is read from the list's new name of its first row,
// so the index lives only while the list's names before the running entry stay as they are
// (one Update).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/entry_list.h"
#include "core/open_table.h"
#include "core/text.h"

namespace numora {

class SameNameIndex {
public:
    // Room for the whole list, so filing its names never grows the table.
    explicit SameNameIndex(const EntryList& list);

    using FolderId = std::uint32_t;

    // The folder of entry `row`: the same id for every path whose directory part matches
    // ignoring the case of A to Z.
    FolderId folderIdOf(std::size_t row);

    // Files entry `row` under its new name as the list holds it now. Rows are filed in
    // ascending order.
    void add(FolderId folder, std::size_t row);

    // The duplicate suffix for `name`, a candidate in `folder`, against every filed row.
    void AvoidSameName(FolderId folder, Text& name);

private:
    // The table files, per key, the first row filed under it. A lookup compares the key
    // itself, read from the list, only where the stored bits of its hash match, so a
    // candidate that clashes with nothing mostly reads one slot.
    // For the few keys that need it, keyed by their first row: the later rows filed under
    // the key, and where the chain of clashes of this key as a candidate stopped (the next
    // suffix number, and the first row its last, unmatched lookup has not yet seen).
    struct Extra {
        std::vector<std::uint32_t> more;
        std::uint32_t chainSuffix = 1;
        std::uint32_t chainFrom = 0;
    };

    static std::uint64_t hashOf(FolderId folder, TextView name);
    TextView stemOf(std::size_t row) const;
    // The first row filed under the key, or OpenTable::kNone.
    std::uint32_t firstRowOf(FolderId folder, TextView name) const;
    std::optional<std::size_t> firstRowFrom(std::uint32_t firstRow, std::size_t from) const;

    const EntryList& list_;
    OpenTable table_;
    std::vector<FolderId> rowFolders_;  // the folder of every filed row
    std::unordered_map<std::uint32_t, Extra> extras_;

    std::unordered_map<Text, FolderId> folders_;
    // Consecutive entries mostly share their folder: the last directory prefix and its id.
    TextView lastPrefix_;
    FolderId lastFolder_ = 0;
    bool haveLast_ = false;
};

}  // namespace numora
