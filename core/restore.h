// Putting the items of a run back under their old names: the rule that turns a run's journal
// and the disk into the moves that undo it. Undo after a finished Convert and recovery after
// a killed one are the same thing; so is finishing a killed Undo.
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
// Items go back in the reverse order of their last moves. Each takes back its old name in the
// folder that holds it, and a listed folder takes the listed items inside it along (as in
// Convert), so a folder renamed before or after a file inside it comes back with it.
#pragma once

#include <functional>
#include <vector>

#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/run_journal.h"
#include "core/text.h"
#include "core/work_progress.h"

namespace numora {

// An item that putting a run back leaves where it stands, and why.
struct LeftItem {
    enum class Reason {
        Gone,          // nothing stands where the run left it
        Replaced,      // another item stands there now (a new file, a link ...)
        OldNameTaken,  // something else has its old name now
        Refused,       // the file system refused the move (systemError says why)
    };
    Text at;       // where the run left it
    Text oldName;  // where it was to go back to
    Reason reason = Reason::Gone;
    int systemError = 0;
};

// The items of the run that are not under their old names: path is where the item is now,
// target its old name. In the order in which they are to be put back.
//
// A finished run whose plan holds its items' identities gives back only what is still its
// own: an item goes back only while the name the run left it under holds the very item it
// moved (by inode number where the file system keeps them, else by description: kind, size,
// time of last change); the others go to `left` when given, with the reason.
//
//   run  a->b (a's identity 7)   disk b is 7: b->a    b is 9 (a new file): left, Replaced
//                                nothing at b: left, Gone
//   run  a->b on exFAT (a: file,  b: file, 3 bytes, same time: b->a
//        3 bytes, changed at t)   b: file, 4 bytes (written since): left, Replaced
//
// Where the file system cannot tell what an item is (no inode number, no description), the
// records decide, as for journals without identities.
std::vector<PlannedMove> placesToRestore(const RunRecord& record, PathStyle style,
                                         FileSystem& fileSystem,
                                         std::vector<LeftItem>* left = nullptr);

// A run that did not finish may have made moves its journal does not show (a power cut loses
// the last records, and maybe later renames too): an item that the records do not show moved
// (they had not reached it, or show it parked) and that is not where they leave it, while an
// item stands under its parked name or its target, was moved there.
//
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

struct RestoreResult {
    struct Moved {
        Text from;  // where the item was before the items were put back
        Text to;    // where it is now
    };
    std::vector<Moved> moved;
    // Some item is not under its old name: the name was taken, or the item was not there.
    bool someLeft = false;
    // Those items, each with its reason (where it is known; an item already back under its
    // old name is not among them).
    std::vector<LeftItem> left;
    // The run's own journal could not be written (RunJournal::writeError): it moved nothing
    // when its plan could not be stored, and stopped moving where a move could not.
    bool journalFailed = false;
};

// Moves every item from its path to the file name of its target in up to two passes, as
// Convert does, so chains, swaps and cycles among the items resolve in any order. An item
// that cannot reach its target is moved back to the name it had, if it was parked on the way;
// it is left where it stands otherwise. An item not found where it was left while something
// stands under its old name counts as put back (a run put back twice).
// Each item's step is one step of the progress, as in Convert.
RestoreResult restoreItems(const std::vector<PlannedMove>& places, PathStyle style,
                           FileSystem& fileSystem, WorkProgress& progress = noProgress());

// Entries whose items were put back (`moved`, of restoreItems or restoreRun) follow them: an
// entry whose path is a `from` takes its `to`, and so does an entry inside a folder that
// moved. Returns the entries whose paths changed, ascending.
std::vector<std::size_t> followRestoredItems(EntryList& list,
                                             const std::vector<RestoreResult::Moved>& moved);

// The whole of putting a run back, written to `journal` as a run of its own: the places to
// restore (placesToRestore), the plan recorded before the first move, then `planRecorded`
// (where the caller closes the journal it read), then the moves. When the plan cannot be
// recorded, nothing moves and `planRecorded` is not called: the journal read stays as it was.
// A run whose journal failed halfway is not marked finished, so that the next start finishes
// it.
RestoreResult restoreRun(const RunRecord& record, PathStyle style, FileSystem& fileSystem,
                         RunJournal& journal, const std::function<void()>& planRecorded = {},
                         WorkProgress& progress = noProgress());

}  // namespace numora
