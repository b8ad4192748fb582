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

void markOutcomes(EntryList& list, const ConvertResult& result) {
    for (std::size_t i = 0; i < result.outcomes.size() && i < list.size(); ++i) {
        list.setMark(i, markOf(result.outcomes[i], result.refusals[i]));
    }
}

}  // namespace numora
