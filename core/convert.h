// Convert: renames every listed item on disk to the new name in its row, in up to two passes
// over the list, and makes each entry's path and present name follow its item.
//
// An entry's item is the item that was at its path when the run began. One pass walks the
// entries in list order. An entry whose item is not found at its path is skipped. An entry
// already named as its target (exact comparison) stays. Otherwise the item is moved to its
// target, the path's folder followed by the new name; when the target is taken, the item is
// parked under the target followed by ".faultname" instead. A pass that parks an item, or
// whose move is refused, runs a second pass, which tries the plain targets again: chains,
// swaps, cycles and case-only changes on a case-ignoring file system all end under their new
// names, whatever the order.
//
//   list (one folder)          first pass                          second pass
//   a->b, b->c                 a parked as b.faultname; b -> c     b.faultname -> b
//   a->b, b->a                 a parked as b.faultname; b -> a     b.faultname -> b
//   a->x, b->x                 a -> x; b parked as x.faultname     b stays parked: SomeFailed
//
// No item is ever moved to a path that another entry's row names, nor into a folder that
// holds one (core/item_places.h keeps that record, without system calls): a target that is
// another entry's path counts as taken even when that entry's item has gone, so no row's
// path ever comes to name an item that is not its own. A listed folder takes the listed items
// inside it along, and their paths follow (d -> e takes d/f to e/f, which its own entry then
// renames). An entry that lists an item already listed by an earlier entry (the same path
// twice) leaves the renaming to that entry and takes its path at the end.
//
// Convert reports SomeFailed once when any entry did not end under its new name: parked,
// refused, missing (its item is not at its path), or a second listing of an item that ended
// under another name. A missing item alone does not start a second pass: no later move of
// this run can bring an item back to the path its entry names. Renames made are never undone.
//
// Each entry's step is one step of progress (a second pass adds as many again). A stop
// requested through the progress ends the run before the next step: every item stays where
// the steps so far have left it (parked ones parked), every entry's path names its item, and
// the run reports SomeFailed.
#pragma once

#include <cstddef>
#include <vector>

#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/text.h"
#include "core/work_progress.h"

namespace numora {

// Where one entry's item ended after the run.
enum class EntryOutcome {
    Unchanged,  // already named as its target; nothing moved
    Renamed,    // moved to its target
    Parked,     // left under its target followed by ".faultname"
    // The last move tried was refused (by the file system, for a new name no item can have
    // such as "." or "..", or for a parking name that is taken or another entry's path);
    // the entry keeps the path it had.
    Refused,
    Missing,  // no item at the entry's path; the entry is as it was
    // An earlier entry lists the same path: that entry renames the item, and this entry's
    // path follows it. A failure unless the item ended under this entry's new name too.
    ListedTwice,
    Stopped,  // the run was stopped before the first pass reached this entry; it is as it was
};

// Why an entry's item was not renamed (outcome Refused).
struct Refusal {
    bool parkingName = false;  // the name refused was the parking name: the new name was taken
    // FileSystem::lastMoveError() of the refused move; 0 when no move was tried (a new name no
    // item can have, or a parking name that another entry's row names).
    int systemError = 0;
};

struct ConvertResult {
    enum class Message {
        None,
        UpdateFirst,  // some row has no new name yet: nothing was looked at or renamed
        SomeFailed,   // some entry did not end under its new name
        // The run's journal could not be written before the first move: nothing was renamed
        // (core/journalled_run.h).
        JournalUnwritable,
    };
    Message message = Message::None;
    // One per entry, in list order; empty when the precondition refused the command.
    std::vector<EntryOutcome> outcomes;
    // One per entry beside outcomes; says why where the outcome is Refused, else empty.
    std::vector<Refusal> refusals;
    // Entries whose path changed (by their own move, a listed folder's or, for a second
    // listing, its owner's), ascending.
    std::vector<std::size_t> changedRows;
    bool secondPassRan = false;
    bool stopped = false;  // ended early at the request of the progress
    // Stopped because the journal could not store the next move (core/journalled_run.h).
    bool journalStopped = false;
};

// What a parked item's name ends with: its new name followed by this.
inline constexpr TextView kParkingSuffix = u".faultname";

// Convert's precondition: every row has a new name.
bool allNamed(const EntryList& list);

// Whether entry i of `list` (the list after the run) ended under its new name with `outcome`.
bool endedUnderItsNewName(const EntryList& list, std::size_t i, EntryOutcome outcome);

// The dialog text for a message (messages::kUpdateFirst, messages::kConvertFailed); empty for
// None and JournalUnwritable (whose text names the journal's folder).
TextView messageText(ConvertResult::Message message);

// The Convert command over the whole list.
ConvertResult convertEntries(EntryList& list, FileSystem& fileSystem,
                             WorkProgress& progress = noProgress());
// The same, except that the rows are left as they are: the entries' paths follow their items,
// and the caller makes the present names of result.changedRows follow
// (EntryList::presentNamesFollowPaths) once nothing else reads the rows. For a run on a worker
// thread while the window shows the list: the rows are only read meanwhile.
ConvertResult convertPaths(EntryList& list, FileSystem& fileSystem,
                           WorkProgress& progress = noProgress());

}  // namespace numora
