// A run's journal played back over its plan, and over the disk: where each item of the plan
// is now, as far as the records and a look at the disk tell. Undo and recovery start from it
// (core/restore.h), and so do the history's counts and the start's question.
//
// Where an item is: start at its plan path and follow the moves that were made; a folder that
// moved takes the items inside it along. A move made from a path belongs to the item that
// arrived there last (an entry whose item had vanished
// before the run still names its old path, which another item may have taken since). The
// last move of an unfinished run was made when its source is gone and its target is there;
// while its source is there it was not (a move refused because its target was taken leaves
// both), which holds unless some other program made a new item under the source's name
// between the kill and the next start.
//
//   plan a->b, b->a (swap);  moves  a->b refused, a->b.faultname, b->a, [b.faultname->b]
//   killed before the last move:  items at b.faultname (old name a) and a (old name b)
//   put back:  a->b refused, a->b.faultname;  b.faultname->a;  second pass b.faultname->b
//
// A run that did not finish may have made moves its journal does not show (a power cut loses
// the last records, and maybe later renames too; the mover makes its moves batches behind
// their announcements): an item that the records do not show moved (they had not reached it,
// or show it parked) and that is not where they leave it is looked for on the disk, by its
// identity where the plan holds one (core/identity_check.h), else by the names alone.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "core/file_system.h"
#include "core/run_journal.h"
#include "core/text.h"

namespace numora {

// Where the journal leaves each item of the plan.
struct Replay {
    // Views of the record's paths, or of those in `made`.
    std::vector<TextView> at;
    // The paths the playback made (inside a folder that moved, or found on the disk); a deque
    // keeps each where it is as more are added, and when the Replay is moved.
    std::deque<Text> made;
    // Index of the item's last move made, -1 when it never moved.
    std::vector<std::ptrdiff_t> lastMove;
    // Whether the item is still known to stand at `at`: false when another item has moved
    // onto that path since (the item itself was gone).
    std::vector<bool> tracked;
    // Whether the records place the item at `at` but a look found it neither there nor where
    // the run may have taken it (found by identity nowhere): it is away, and not put back.
    std::vector<bool> lost;
    // What a look has just found at `at` where that is the run's item (keepOnlyTheRunsOwn()),
    // else unknown.
    std::vector<ItemIdentity> identity;
};

// The name item i had before the run: its plan path for a Convert, its target for an Undo.
inline const Text& oldName(const RunRecord& record, std::size_t i) {
    return record.kind == RunKind::Convert ? record.plan[i].path : record.plan[i].target;
}

// The journal played back. With `disk`, the last move of an unfinished run counts as made
// when its source is gone and its target is there, and the items an unfinished run may have
// moved unrecorded are looked for on the disk; without, the journal alone decides (the last
// move of an unfinished run counted as made).
Replay playBack(const RunRecord& record, PathStyle style, FileSystem* disk);

// Whether the journal alone shows that some item may not be under its old name (the last move
// of an unfinished run counted as made). A run that never got to move anything has nothing
// to put back and need not be asked about.
bool needsRestoring(const RunRecord& record, PathStyle style);
// The items the journal alone shows away from their old names (as above): path is the old
// name, target where the run left the item. In plan order.
std::vector<PlannedMove> itemsAway(const RunRecord& record, PathStyle style);

// A run cut short while an item was moved by a link and an unlink leaves the item under both
// names (same file): the name that the journal and the disk do not give it is taken away
// (FileSystem::dropSecondName), so that it is never counted as two items. The start does
// this for every run cut short as it finds it, whatever the user answers, and restoreRun
// does it first. So with a reservation that a move by reservation made and did not use
// (FileSystem::dropReservation).
void settleHalfMoves(const RunRecord& record, PathStyle style, FileSystem& fileSystem);

}  // namespace numora
