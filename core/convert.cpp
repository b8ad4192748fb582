#include "core/convert.h"

#include "core/messages.h"
#include "core/name_rules.h"

namespace numora {
namespace {

constexpr TextView kParkingSuffix = u".faultname";

// The precondition: every row has a new name. The walk stops at the first empty one.
bool allNamed(const EntryList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.newName(i).empty()) {
            return false;
        }
    }
    return true;
}

// One entry's step of a pass. Every look at the file system sees what the earlier steps of
// the pass have left.
//
// The move is simply tried: a no-replace move succeeds exactly when nothing is at the target,
// so the existence test of the target is needed only when the move is refused. That gives
// the same outcomes as testing the target first, with one system call fewer per entry.
EntryOutcome convertEntry(EntryList& list, std::size_t i, FileSystem& fileSystem,
                          std::vector<bool>& moved, Refusal& refusal) {
    const Text& path = list.path(i);
    if (!fileSystem.exists(path)) {
        return EntryOutcome::Missing;
    }
    Text target = directoryPrefix(path, list.pathStyle());
    target += list.newName(i);
    if (target == path) {
        return EntryOutcome::Unchanged;
    }
    if (fileSystem.moveNoReplace(path, target)) {
        list.setPath(i, std::move(target));
        moved[i] = true;
        return EntryOutcome::Renamed;
    }
    if (!fileSystem.exists(target)) {
        // Refused for another reason than an occupied target (a name the file system does not
        // take, access denied, a dangling link at the target).
        refusal = {false, fileSystem.lastMoveError()};
        return EntryOutcome::Refused;
    }
    target += kParkingSuffix;
    if (target == path) {
        // Parked by an earlier pass or run and the target is still taken: it stays.
        return EntryOutcome::Parked;
    }
    if (fileSystem.moveNoReplace(path, target)) {
        list.setPath(i, std::move(target));
        moved[i] = true;
        return EntryOutcome::Parked;
    }
    // The parking name itself is taken or refused; the next pass tries the plain target again.
    refusal = {true, fileSystem.lastMoveError()};
    return EntryOutcome::Refused;
}

// Runs one pass; true when some entry ended parked, refused or missing. `moved` marks the
// entries whose path changed in this run.
bool runPass(EntryList& list, FileSystem& fileSystem, ConvertResult& result,
             std::vector<bool>& moved, bool* retry) {
    bool failed = false;
    *retry = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Refusal refusal;
        const EntryOutcome outcome = convertEntry(list, i, fileSystem, moved, refusal);
        result.refusals[i] = refusal;
        switch (outcome) {
            case EntryOutcome::Renamed:
                break;
            case EntryOutcome::Parked:
            case EntryOutcome::Refused:
                *retry = true;
                failed = true;
                break;
            case EntryOutcome::Missing:
                failed = true;
                break;
            case EntryOutcome::Unchanged:
                break;
        }
        // An entry that reached its target in the first pass stands there in the second.
        result.outcomes[i] =
            (outcome == EntryOutcome::Unchanged && moved[i]) ? EntryOutcome::Renamed : outcome;
    }
    return failed;
}

}  // namespace

TextView messageText(ConvertResult::Message message) {
    switch (message) {
        case ConvertResult::Message::UpdateFirst:
            return messages::kUpdateFirst;
        case ConvertResult::Message::SomeFailed:
            return messages::kConvertFailed;
        case ConvertResult::Message::None:
            break;
    }
    return {};
}

ConvertResult convertEntries(EntryList& list, FileSystem& fileSystem) {
    ConvertResult result;
    if (!allNamed(list)) {
        result.message = ConvertResult::Message::UpdateFirst;
        return result;
    }
    result.outcomes.assign(list.size(), EntryOutcome::Unchanged);
    result.refusals.assign(list.size(), Refusal{});
    std::vector<bool> moved(list.size(), false);

    bool retry = false;
    bool failed = runPass(list, fileSystem, result, moved, &retry);
    if (retry) {
        result.secondPassRan = true;
        failed = runPass(list, fileSystem, result, moved, &retry);
    }
    if (failed) {
        result.message = ConvertResult::Message::SomeFailed;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (moved[i]) {
            result.changedRows.push_back(i);
        }
    }
    return result;
}

}  // namespace numora
