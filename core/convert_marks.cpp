/*
 * Turns each entry's outcome into the mark its row carries: markOf tests for an item under its new
 * name before it looks at the outcome, so a second listing that ended well gets an empty mark, and
 * markOutcomes stores the marks and collects the rows where they differ.
 */
#include "core/convert_marks.h"

namespace numora {

EntryMark markOf(const ConvertResult& result, std::size_t i, const EntryList& list) {
    if (endedUnderItsNewName(list, i, result.outcomes[i])) {
        return {};
    }
    const Refusal& refusal = result.refusals[i];
    switch (result.outcomes[i]) {
        case EntryOutcome::Unchanged:
        case EntryOutcome::Renamed:
            break;
        case EntryOutcome::Parked:
            // The result does not tell who holds the target; the forecast sets heldOutside itself
            // afterwards.
            return {MarkKind::Parked};
        case EntryOutcome::Missing:
            return {MarkKind::Missing};
        case EntryOutcome::Refused:
            return {MarkKind::Refused, refusal.parkingName, false, refusal.systemError};
        case EntryOutcome::Stopped:
            return {MarkKind::Stopped};
        case EntryOutcome::ListedTwice:
            // Its path follows the earlier entry that lists the same item, to another name.
            return {MarkKind::ListedTwice};
    }
    return {};
}

std::vector<std::size_t> markOutcomes(EntryList& list, const ConvertResult& result) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < result.outcomes.size() && i < list.size(); ++i) {
        const EntryMark mark = markOf(result, i, list);
        if (!(mark == list.mark(i))) {
            list.setMark(i, mark);
            changed.push_back(i);
        }
    }
    return changed;
}

}  // namespace numora
