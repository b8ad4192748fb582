// Intake: paths from a drop or from the command line become entries at the end of the list.
//
// Both intakes sort their batch into intake order, the order 整列 sorts the list in (the
// user's collation ignoring case, digit runs by value: the program passes its sort's
// collator, QtCollator(true)), append the paths to FList and then give them rows with
// AddListItems. Earlier entries keep their order, paths and new names; new entries start
// with an empty new name. Nothing looks at the file system: a folder
// is one entry, a path ending in its separator has an empty present name.
//
// Drop intake skips a path that is already listed, or that came earlier in the same batch.
// Command-line intake takes every parameter, a path named twice becomes two entries.
//
// For a Qt model: the new rows are always rows before..after-1 of the result. The hooks run
// only when rows are added, around AddListItems, so a model can write
//     dropIntake(list, paths, collator,
//                {[&](RowRange r) { beginInsertRows({}, r.first, r.last); },
//                 [&](RowRange) { endInsertRows(); }});
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/entry_list.h"
#include "core/open_table.h"
#include "core/row_blocks.h"
#include "core/services.h"

namespace numora {

struct IntakeResult {
    std::size_t rowsBefore = 0;
    std::size_t rowsAfter = 0;
    friend bool operator==(const IntakeResult&, const IntakeResult&) = default;
};

// Ascending under `collator`; paths that compare equal keep the order they came in.
void sortIntoIntakeOrder(std::vector<Text>& batch, const Collator& collator);

// The listed paths, indexed for IsNewFile. Two paths are the same file when they are equal
// in the list's path style: in the Windows style after lower-casing A to Z (that file system
// ignores letter case), in the POSIX style exactly (there a.txt and A.txt are two files).
//
// In the POSIX style the index holds views of the texts it was given, not copies: the list's
// paths and every text passed to addIfNew() must stay where they are while it is used.
class ListedPaths {
public:
    // `toAdd`: about how many paths addIfNew() will be given (room is made for them at once).
    explicit ListedPaths(const EntryList& list, std::size_t toAdd = 0);

    // True when no listed path (nor any path added here) is the same file as `path`.
    bool IsNewFile(TextView path) const;
    // Adds `path` when it is new (as IsNewFile says); true when it was.
    bool addIfNew(TextView path);

private:
    TextView keyOf(TextView path, Text& lowered) const;

    PathStyle style_;
    std::deque<Text> lowered_;  // the Windows style's keys
    // Each key filed under its place in keys_. With room made for the paths to come, a drop
    // of a hundred thousand paths costs no allocation per path.
    std::vector<TextView> keys_;
    OpenTable table_;
};

IntakeResult dropIntake(EntryList& list, std::vector<Text> batch, const Collator& collator,
                        const RowHooks& hooks = {});
// Drop intake in its two steps: the batch's paths to take, in intake order, found without a
// change to the list (so another thread may do it while the list is only read); then those
// paths appended with their rows.
std::vector<Text> pathsToTake(const EntryList& list, std::vector<Text> batch,
                              const Collator& collator);
IntakeResult appendTaken(EntryList& list, std::vector<Text> paths, const RowHooks& hooks = {});
IntakeResult commandLineIntake(EntryList& list, std::vector<Text> parameters,
                               const Collator& collator, const RowHooks& hooks = {});

}  // namespace numora
