// Putting the items of a run back under their old names: the rule that turns a run's journal
// and the disk into the moves that undo it. Undo after a finished Convert and recovery after
// a killed one are the same thing; so is finishing a killed Undo.
//
// Where the journal and the disk leave each item is the playback's (core/run_playback.h);
// whether an item is still the run's own is the identity check's (core/identity_check.h).
// Items go back in the reverse order of their last moves. Each takes back its old name in the
// folder that holds it, and a listed folder takes the listed items inside it along (as in
// Convert), so a folder renamed before or after a file inside it comes back with it.
#pragma once

#include <functional>
#include <vector>

#include "core/file_system.h"
#include "core/left_item.h"
#include "core/run_journal.h"
#include "core/text.h"
#include "core/work_progress.h"

namespace numora {

// The items of the run that are not under their old names: path is where the item is now,
// target its old name. In the order in which they are to be put back.
//
// A finished run whose plan holds its items' identities gives back only what is still its
// own: an item goes back only while the name the run left it under holds the very item it
// moved; the others go to `left` when given, with the reason (Undo's verdict,
// keepOnlyTheRunsOwn in core/identity_check.h). An item of a run cut short that the look at
// the disk found nowhere goes to `left` as well (Replay::lost, core/run_playback.h).
std::vector<PlannedMove> placesToRestore(const RunRecord& record, PathStyle style,
                                         FileSystem& fileSystem,
                                         std::vector<LeftItem>* left = nullptr);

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
