// The commands of the list's context menu: Clear all, Delete selected, the four moves and
// Sort. Each changes rows and paths in step and carries a whole entry (present name, new name,
// path, selected mark); none recomputes a new name. Every command runs in time linear in the
// number of entries (Sort: n log n comparisons).
//
// Each command also reports what it did, in a form a Qt item model can hand to its views.
//
// Moves: the command reorders the list in one pass and returns the blocks that moved.
//   A RowMove follows QAbstractItemModel::beginMoveRows: rows first..last (inclusive) go to
//   stand before row destinationChild; all three count rows in the list as it is just before
//   this block moves, that is after the blocks listed before it. destinationChild is never in
//   first..last+1 (a block that would not move is left out). The row count never changes.
//   The model applies the command first, then replays the blocks in the order given:
//       const auto moves = moveUp(list);
//       for (const RowMove& m : moves) {
//           beginMoveRows({}, m.first, m.last, {}, m.destinationChild);
//           endMoveRows();
//       }
//   While the signals go out the list already holds its final order; nothing in Qt's views
//   or the model tester reads row data during a move, only row numbers.
//
//   Worked example, e1 e2 e3 e4 with e1 and e3 selected (rows 0 and 2):
//     moveUp       -> {2,2,1}               e1 e3 e2 e4   (e1 at the top stays)
//     moveDown     -> {0,0,2}, {2,2,4}      e2 e1 e3 e4, then e2 e1 e4 e3
//     moveToTop    -> {2,2,1}               e1 e3 e2 e4   (e1 is already in place)
//     moveToBottom -> {2,2,4}, {0,0,3}      e1 e2 e4 e3, then e2 e4 e1 e3
//   e1 and e3 are still the selected entries afterwards.
//   Move up and Move down report one block per run of selected rows that moves (the run
//   itself, one place up or down), ascending by row. Move to top reports the runs from the
//   top down; Move to bottom from the bottom up, so each block's first and last are also its
//   rows in the list before the command.
//
// Delete selected: the command calls the hooks around each removed range while it removes
//   it, so between `before` and `after` the list holds exactly the rows the model announces:
//       deleteSelected(list, {[&](RowRange r) { beginRemoveRows({}, r.first, r.last); },
//                             [&](RowRange) { endRemoveRows(); }});
//   The ranges are the runs of selected rows, from the bottom up, so their rows are those of
//   the list before the command. e1 e2 e3 e4 e5 with e1, e2 and e4 selected: {3,3}, {0,1};
//   e3 e5 remain, unselected. The ranges are also returned.
//
// Sort: the command returns newRowOf, where newRowOf[r] is the row that the entry at row r
//   before the sort now has (a permutation). The model emits layoutAboutToBeChanged, sorts,
//   moves every persistent index from row r to row newRowOf[r], then emits layoutChanged.
//
// Clear all: the model wraps it in beginResetModel/endResetModel (or one removal of all rows).
#pragma once

#include <cstddef>
#include <vector>

#include "core/entry_list.h"
#include "core/row_blocks.h"
#include "core/services.h"

namespace numora {

// Removes every entry.
void clearAll(EntryList& list);

// Removes the selected entries; the others keep their order and stay unselected.
std::vector<RowRange> deleteSelected(EntryList& list, const RowHooks& hooks = {});

// Every run of selected rows moves up one place; the row above it goes below it. A run at the
// top stays.
std::vector<RowMove> moveUp(EntryList& list);
// Every run of selected rows moves down one place. A run at the bottom stays.
std::vector<RowMove> moveDown(EntryList& list);
// The selected entries go to the top in their order, the others follow in theirs.
std::vector<RowMove> moveToTop(EntryList& list);
// The unselected entries stay at the top in their order, the selected follow in theirs.
std::vector<RowMove> moveToBottom(EntryList& list);

// Orders the entries by their full paths under `collator` (the program passes the user's
// collation, ignoring case, with digit runs compared by value). Entries whose paths compare
// equal keep their order. Returns newRowOf (see above).
std::vector<std::size_t> sortEntries(EntryList& list, const Collator& collator);

}  // namespace numora
