#include "core/convert.h"

#include <algorithm>

#include "core/item_places.h"
#include "core/messages.h"
#include "core/moves_ahead.h"
#include "core/name_rules.h"
#include "core/path_parts.h"

namespace numora {
namespace {

// "." and ".." name the folder itself and the folder above it; no item can take them.
bool nameNoItemCanHave(TextView name) {
    return name == u"." || name == u"..";
}

// One run of the command: the list, the file system and the run's record of the items.
//
// The run decides ahead of its moves (core/moves_ahead.h): while moves it has handed over are
// not yet settled, each step keeps what it changed, so that the steps from a move that was
// refused after all can be taken back.
class Run {
public:
    Run(EntryList& list, FileSystem& fileSystem, WorkProgress& progress)
        : list_(list),
          fileSystem_(fileSystem),
          progress_(progress),
          places_(list),
          renamed_(list.size(), false),
          pathChanged_(list.size(), false) {}

    // One pass over the list; true when some entry was parked or refused (worth a retry).
    // A stopped pass leaves the outcomes of the entries it did not reach as they were.
    bool runPass(std::vector<EntryOutcome>& outcomes, std::vector<Refusal>& refusals) {
        total_ += list_.size();
        std::size_t i = 0;
        for (;;) {
            while (i < list_.size()) {
                if (progress_.stopRequested()) {
                    if (!fileSystem_.settleNow(true)) {
                        takeBack(outcomes, refusals);
                        fileSystem_.takenBack(MovesAhead::kNone);
                    }
                    stopped_ = true;
                    return false;
                }
                if (!fileSystem_.pending()) {
                    steps_.clear();  // nothing before this step can be taken back
                }
                steps_.push_back({i,
                                  MovesAhead::kNone,
                                  {},
                                  outcomes[i],
                                  refusals[i],
                                  renamed_[i],
                                  pathChanged_[i],
                                  done_});
                refusal_ = {};
                const EntryOutcome outcome = convertEntry(i);
                if (fileSystem_.spoiledAt() != MovesAhead::kNone) {
                    i = takeBack(outcomes, refusals);
                    continue;
                }
                refusals[i] = refusal_;
                progress_.advanced(++done_, total_);
                // An entry that reached its target in the first pass stands there in the
                // second.
                outcomes[i] = (outcome == EntryOutcome::Unchanged && renamed_[i])
                                  ? EntryOutcome::Renamed
                                  : outcome;
                ++i;
            }
            if (fileSystem_.settleNow()) {
                break;
            }
            i = takeBack(outcomes, refusals);
        }
        steps_.clear();
        return std::any_of(outcomes.begin(), outcomes.end(), [](EntryOutcome outcome) {
            return outcome == EntryOutcome::Parked || outcome == EntryOutcome::Refused;
        });
    }

    // Entries listing an item again take the path where its owner left it.
    void followOwners() {
        for (std::size_t i = 0; i < list_.size(); ++i) {
            const std::size_t owner = places_.owner(i);
            if (owner != i && list_.path(i) != list_.path(owner)) {
                list_.setPathOnly(i, list_.path(owner));
                pathChanged_[i] = true;
            }
        }
    }

    const std::vector<bool>& pathChanged() const { return pathChanged_; }
    bool stopped() const { return stopped_; }

private:
    // One entry's step of a pass. Every look at the file system sees what the earlier steps
    // of the pass have left.
    //
    // The move is simply tried: a no-replace move succeeds exactly when nothing is at the
    // target, so the existence test of the target is needed only when the move is refused.
    EntryOutcome convertEntry(std::size_t i) {
        if (places_.owner(i) != i) {
            return EntryOutcome::ListedTwice;
        }
        const Text& path = list_.path(i);
        if (!fileSystem_.exists(path)) {
            return EntryOutcome::Missing;
        }
        const std::size_t folderSize = folderWithSeparator(path, list_.pathStyle()).size();
        if (sameText(TextView(path).substr(folderSize), list_.newName(i))) {
            return EntryOutcome::Unchanged;  // with no text made: most entries of a second pass
        }
        // Made once, with room for the parking suffix.
        Text target;
        target.reserve(folderSize + list_.newName(i).size() + kParkingSuffix.size());
        target.append(path, 0, folderSize).append(list_.newName(i));
        if (nameNoItemCanHave(list_.newName(i))) {
            refusal_ = {false, 0};
            return EntryOutcome::Refused;
        }
        // A target that another entry's row names counts as taken, whatever is there.
        std::size_t targetKey = caseKeyHash(target);
        const bool claimed = places_.claimedByOther(list_, i, target, targetKey, fileSystem_);
        // From where the item stood when the run began to the target planned then: the move
        // the run's plan names for the entry.
        const bool planned = !pathChanged_[i];
        if (!claimed && move(i, target, targetKey, planned)) {
            return EntryOutcome::Renamed;
        }
        if (!claimed && !fileSystem_.exists(target)) {
            // Refused for another reason than an occupied target (a name the file system does
            // not take, access denied, a dangling link at the target).
            refusal_ = {false, fileSystem_.lastMoveError()};
            return EntryOutcome::Refused;
        }
        target += kParkingSuffix;
        if (target == path) {
            // Parked by an earlier pass or run and the target is still taken: it stays.
            return EntryOutcome::Parked;
        }
        targetKey = caseKeyHash(target);
        if (places_.claimedByOther(list_, i, target, targetKey, fileSystem_)) {
            refusal_ = {true, 0};
        } else if (move(i, target, targetKey, false)) {
            return EntryOutcome::Parked;
        } else {
            refusal_ = {true, fileSystem_.lastMoveError()};
        }
        // The parking name itself is taken or refused; the next pass tries the plain target
        // again.
        return EntryOutcome::Refused;
    }

    // Every move of the run passes here. The target (with its case key's hash) becomes the
    // entry's path when the move is made; it stays as it is when the move is refused.
    // `planned`: the move is the one planned for the entry (see FileSystem::movePlanned).
    bool move(std::size_t i, Text& target, std::size_t targetKey, bool planned) {
        if (planned && !places_.holdsOthers(i)) {
            const std::size_t number = fileSystem_.handedOver();
            if (!fileSystem_.movePlannedAhead(i, list_.path(i), target)) {
                return false;
            }
            if (fileSystem_.handedOver() != number) {
                Step& step = steps_.back();
                step.handedOver = number;
                step.path = places_.moveAlone(list_, i, std::move(target), targetKey, pathChanged_);
                renamed_[i] = true;
                return true;
            }
        } else if (!(planned ? fileSystem_.movePlanned(i, list_.path(i), target)
                             : fileSystem_.moveNoReplace(list_.path(i), target))) {
            return false;
        }
        places_.moveTo(list_, i, std::move(target), targetKey, pathChanged_);
        renamed_[i] = true;
        return true;
    }

    // What a step changed, for taking it back while a move handed over is not settled.
    struct Step {
        std::size_t entry;
        std::size_t handedOver;  // the number of the move it handed over, or kNone
        Text path;               // the entry's path before that move
        EntryOutcome outcome;
        Refusal refusal;
        bool renamed;
        bool pathChanged;
        std::size_t done;
    };

    // Takes back every step from the one that handed over the move that spoiled the view
    // (or, after a stop, was dropped), last first; the entry to go on from.
    std::size_t takeBack(std::vector<EntryOutcome>& outcomes, std::vector<Refusal>& refusals) {
        const std::size_t spoiledAt = fileSystem_.spoiledAt();
        std::size_t entry = 0;
        for (bool reached = false; !reached && !steps_.empty(); steps_.pop_back()) {
            Step& step = steps_.back();
            if (step.handedOver != MovesAhead::kNone) {
                places_.moveBack(list_, step.entry, std::move(step.path));
                reached = step.handedOver == spoiledAt;
            }
            outcomes[step.entry] = step.outcome;
            refusals[step.entry] = step.refusal;
            renamed_[step.entry] = step.renamed;
            pathChanged_[step.entry] = step.pathChanged;
            done_ = step.done;
            entry = step.entry;
        }
        fileSystem_.takenBack(entry);
        return entry;
    }

    EntryList& list_;
    MovesAhead fileSystem_;
    WorkProgress& progress_;
    std::vector<Step> steps_;  // since the first move handed over and not yet settled
    ItemPlaces places_;
    std::vector<bool> renamed_;      // moved by its own step in this run
    std::vector<bool> pathChanged_;  // its path changed in this run (its own move or a folder's)
    Refusal refusal_;                // why the entry's step ended Refused
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    bool stopped_ = false;
};

}  // namespace

// The walk stops at the first empty new name.
bool allNamed(const EntryList& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list.newName(i).empty()) {
            return false;
        }
    }
    return true;
}

bool endedUnderItsNewName(const EntryList& list, std::size_t i, EntryOutcome outcome) {
    switch (outcome) {
        case EntryOutcome::Unchanged:
        case EntryOutcome::Renamed:
            return true;
        case EntryOutcome::ListedTwice: {
            // Read from the path: during a run the row's present name may not follow yet.
            const TextView path = list.path(i);
            return namePart(path, list.pathStyle()) == list.newName(i);
        }
        case EntryOutcome::Parked:
        case EntryOutcome::Refused:
        case EntryOutcome::Missing:
        case EntryOutcome::Stopped:
            break;
    }
    return false;
}

TextView messageText(ConvertResult::Message message) {
    switch (message) {
        case ConvertResult::Message::UpdateFirst:
            return messages::kUpdateFirst;
        case ConvertResult::Message::SomeFailed:
            return messages::kConvertFailed;
        case ConvertResult::Message::None:
        case ConvertResult::Message::JournalUnwritable:
            break;
    }
    return {};
}

ConvertResult convertEntries(EntryList& list, FileSystem& fileSystem, WorkProgress& progress) {
    ConvertResult result = convertPaths(list, fileSystem, progress);
    list.presentNamesFollowPaths(result.changedRows);
    return result;
}

ConvertResult convertPaths(EntryList& list, FileSystem& fileSystem, WorkProgress& progress) {
    ConvertResult result;
    if (!allNamed(list)) {
        result.message = ConvertResult::Message::UpdateFirst;
        return result;
    }
    // Every entry the first pass does not reach keeps this.
    result.outcomes.assign(list.size(), EntryOutcome::Stopped);
    result.refusals.assign(list.size(), Refusal{});
    Run run(list, fileSystem, progress);
    if (run.runPass(result.outcomes, result.refusals)) {
        result.secondPassRan = true;
        run.runPass(result.outcomes, result.refusals);
    }
    run.followOwners();
    result.stopped = run.stopped();
    if (result.stopped) {
        result.message = ConvertResult::Message::SomeFailed;
    }

    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!endedUnderItsNewName(list, i, result.outcomes[i])) {
            result.message = ConvertResult::Message::SomeFailed;
        }
        if (run.pathChanged()[i]) {
            result.changedRows.push_back(i);
        }
    }
    return result;
}

}  // namespace numora
