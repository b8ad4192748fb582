// Finds the earlier entries that clash with a candidate without comparing it with every one
// of them: the finished new names are filed under their folder and their name less the
// extension part, both with A to Z folded, each key holding its rows in ascending order.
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
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/text.h"

namespace numora {

class SameNameIndex {
public:
    explicit SameNameIndex(PathStyle style) : style_(style) {}

    using FolderId = std::uint32_t;

    // The same id for every path whose directory part matches ignoring the case of A to Z.
    FolderId folderOf(TextView path);

    // Files row `row` (rows are added in ascending order) under its finished new name.
    void add(FolderId folder, TextView newName, std::size_t row);

    // The lowest filed row >= from in `folder` whose name less its extension part matches
    // `name` ignoring the case of A to Z.
    std::optional<std::size_t> firstClash(FolderId folder, TextView name, std::size_t from) const;

    // The duplicate suffix for `name`, a candidate in `folder`, against every filed row.
    void AvoidSameName(FolderId folder, Text& name);

private:
    struct Key {
        FolderId folder;
        Text foldedStem;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    // Most keys hold one row; the others spill into `more` without a vector per key.
    struct Rows {
        std::uint32_t first;
        std::vector<std::uint32_t> more;
    };

    // Where the chain of clashes of a candidate (folded) stopped: the next suffix number and
    // the first row its last, unmatched lookup has not yet seen.
    struct ChainEnd {
        std::int64_t nextSuffix;
        std::size_t from;
    };

    PathStyle style_;
    std::unordered_map<Text, FolderId> folders_;
    std::unordered_map<Key, Rows, KeyHash> names_;
    std::unordered_map<Key, ChainEnd, KeyHash> chains_;
};

}  // namespace numora
