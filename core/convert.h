// Convert: renames every listed item on disk to the new name in its row, in up to two passes
// over the list, and makes each entry's path and present name follow its item.
//
// One pass walks the entries in list order. An entry whose item is not found at its path is
// skipped. An entry already named as its target (exact comparison) stays. Otherwise the item
// is moved to its target, the path's folder followed by the new name; when the target is
// taken, the item is parked under the target followed by ".faultname" instead. A pass that
// parks an item, or whose move is refused, runs a second pass, which tries the plain targets
// again: chains, swaps, cycles and case-only changes on a case-ignoring file system all end
// under their new names, whatever the order.
//
//   list (one folder)          first pass                          second pass
//   a->b, b->c                 a parked as b.faultname; b -> c     b.faultname -> b
//   a->b, b->a                 a parked as b.faultname; b -> a     b.faultname -> b
//   a->x, b->x                 a -> x; b parked as x.faultname     b stays parked: SomeFailed
//
// Convert reports SomeFailed once when the last pass it ran leaves any entry parked, refused
// (the file system would not rename the item) or missing (its item is not at its path). A
// missing item alone does not start a second pass: no later move of this run can bring an
// item back to the path its entry names. Renames made are never undone.
#pragma once

#include <cstddef>
#include <vector>

#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/text.h"

namespace numora {

// Where one entry's item ended after the run.
enum class EntryOutcome {
    Unchanged,  // already named as its target; nothing moved
    Renamed,    // moved to its target
    Parked,     // left under its target followed by ".faultname"
    Refused,    // the file system refused the last move tried; the entry keeps the path it had
    Missing,    // no item at the entry's path; the entry is as it was
};

// Why the file system would not rename an entry's item (outcome Refused).
struct Refusal {
    bool parkingName = false;  // the name refused was the parking name: the new name was taken
    int systemError = 0;       // FileSystem::lastMoveError() of the refused move
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

struct ConvertResult {
    enum class Message {
        None,
        UpdateFirst,  // some row has no new name yet: nothing was looked at or renamed
        SomeFailed,   // some entry ended parked, refused or missing
    };
    Message message = Message::None;
    // One per entry, in list order; empty when the precondition refused the command.
    std::vector<EntryOutcome> outcomes;
    // One per entry beside outcomes; says why where the outcome is Refused, else empty.
    std::vector<Refusal> refusals;
    // Entries whose path (and so present name) changed, ascending.
    std::vector<std::size_t> changedRows;
    bool secondPassRan = false;
};

// The dialog text for a message (messages::kUpdateFirst, messages::kConvertFailed); empty for
// None.
TextView messageText(ConvertResult::Message message);

// The Convert command over the whole list.
ConvertResult convertEntries(EntryList& list, FileSystem& fileSystem);

}  // namespace numora
