#include "core/convert_marks.h"

namespace numora {

EntryMark markOf(EntryOutcome outcome, const Refusal& refusal) {
    switch (outcome) {
        case EntryOutcome::Unchanged:
        case EntryOutcome::Renamed:
            return {};
        case EntryOutcome::Parked:
            return {MarkKind::Parked};
        case EntryOutcome::Missing:
            return {MarkKind::Missing};
        case EntryOutcome::Refused:
            return {MarkKind::Refused, refusal.parkingName, false, refusal.systemError};
    }
    return {};
}

std::vector<std::size_t> markOutcomes(EntryList& list, const ConvertResult& result) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < result.outcomes.size() && i < list.size(); ++i) {
        const EntryMark mark = markOf(result.outcomes[i], result.refusals[i]);
        if (!(mark == list.mark(i))) {
            list.setMark(i, mark);
            changed.push_back(i);
        }
    }
    return changed;
}

}  // namespace numora
