#include "core/restore.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <numeric>
#include <utility>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/identity_check.h"
#include "core/journalled_run.h"
#include "core/looked_at_file_system.h"
#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/path_subtree.h"
#include "core/run_playback.h"

namespace numora {
namespace {

// Moves a parked item back to `name` in its folder; the listed items inside it follow.
void unpark(EntryList& list, std::size_t i, const Text& name, FileSystem& fileSystem) {
    const Text parked = list.path(i);
    Text back = directoryPrefix(parked, list.pathStyle()) + name;
    if (back == parked || !fileSystem.moveNoReplace(parked, back)) {
        return;
    }
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (inside(list.path(j), parked, list.pathStyle())) {
            list.setPath(j, rebased(list.path(j), parked, back));
        }
    }
    list.setPath(i, std::move(back));
}

// The places to restore (as placesToRestore() gives them), and what a look has just found at
// each where that is the run's item (Replay::identity).
struct Places {
    std::vector<PlannedMove> moves;
    std::vector<ItemIdentity> identities;
};

Places findPlaces(const RunRecord& record, PathStyle style, FileSystem& fileSystem,
                  std::vector<LeftItem>* left) {
    // Made while the playback runs, which for a finished run makes no call on the file system.
    LooksAtTargets early(record, fileSystem);
    Replay r = playBack(record, style, &fileSystem);
    early.wait();
    if (checksItems(record)) {
        keepOnlyTheRunsOwn(record, style, fileSystem, r, early, left);
    }
    // An item the look did not find is away all the same: it is never counted as put back.
    for (std::size_t i = 0; i < record.plan.size() && left != nullptr; ++i) {
        if (r.lost[i] && r.at[i] != oldName(record, i)) {
            left->push_back(
                {Text(r.at[i]), oldName(record, i),
                 fileSystem.exists(r.at[i]) ? LeftItem::Reason::Replaced : LeftItem::Reason::Gone});
        }
    }
    std::vector<std::size_t> order(record.plan.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (record.kind == RunKind::Convert) {
        // A Restore run's plan is in this order already.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return r.lastMove[a] > r.lastMove[b];
        });
    }
    Places places;
    for (const std::size_t i : order) {
        const Text& home = oldName(record, i);
        if (r.tracked[i] && r.at[i] != home) {
            places.moves.push_back({Text(r.at[i]), home});
            places.identities.push_back(r.identity[i]);
        }
    }
    return places;
}

// The plan of an Undo, whose list holds one entry per place, in the same order: the move that
// Convert plans for entry i (its old name in the folder where it stands now) is place i's own
// where that folder also holds the old name, which is so unless a folder moved under it. The
// identity check has just looked at most items: the journal takes their identities from it.
class RestorePlan final : public PlanSource {
public:
    RestorePlan(const Places& places, PathStyle style)
        : places_(places.moves),
          identities_(places.identities),
          style_(style),
          inPlace_(places_.size()) {
        for (std::size_t i = 0; i < places_.size(); ++i) {
            inPlace_[i] = folderWithSeparator(places_[i].path, style) ==
                          folderWithSeparator(places_[i].target, style);
        }
    }
    std::size_t size() const override { return places_.size(); }
    // The target as its folder and name: where that is the item's own folder, the journal
    // writes the name alone.
    PlannedMoveParts at(std::size_t i) const override {
        const TextView target = places_[i].target;
        return {places_[i].path, folderWithSeparator(target, style_), namePart(target, style_)};
    }
    std::size_t itemOfEntry(std::size_t entry) const override {
        return entry < inPlace_.size() && inPlace_[entry] ? entry : kNoItem;
    }
    bool knownIdentity(std::size_t i, ItemIdentity& out) const override {
        if (i >= identities_.size() || !identities_[i].known()) {
            return false;
        }
        out = identities_[i];
        return true;
    }

private:
    const std::vector<PlannedMove>& places_;
    const std::vector<ItemIdentity>& identities_;
    PathStyle style_;
    std::vector<bool> inPlace_;
};

// The list that puts the places back: each item takes back its old name in the folder that
// holds it; a listed folder that goes back takes the items inside it along (Convert's own
// rule), so the order does not matter.
EntryList restoreList(const std::vector<PlannedMove>& places, PathStyle style) {
    EntryList list(style);
    for (const PlannedMove& place : places) {
        list.appendPath(place.path);
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < places.size(); ++i) {
        list.setNewName(i, fileNamePart(places[i].target, style));
    }
    return list;
}

RestoreResult restoreListed(EntryList& list, const std::vector<PlannedMove>& places,
                            PathStyle style, FileSystem& fileSystem, WorkProgress& progress) {
    RestoreResult result;
    const ConvertResult converted = convertEntries(list, fileSystem, progress);
    if (converted.outcomes.size() != places.size()) {
        // Refused as a whole: some old name is empty (not a journal this program wrote).
        result.someLeft = !places.empty();
        return result;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Parked on the way and still kept from its old name: back to the name it had.
        if (converted.outcomes[i] == EntryOutcome::Parked) {
            unpark(list, i, fileNamePart(places[i].path, style), fileSystem);
        }
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (list.path(i) != places[i].path) {
            result.moved.push_back({places[i].path, list.path(i)});
        }
        const EntryOutcome outcome = converted.outcomes[i];
        const bool alreadyBack =
            outcome == EntryOutcome::Missing && fileSystem.exists(places[i].target);
        if (list.path(i) == places[i].target || alreadyBack) {
            continue;
        }
        result.someLeft = true;
        LeftItem item{list.path(i), places[i].target, LeftItem::Reason::Refused, 0};
        if (outcome == EntryOutcome::Missing) {
            item.reason = LeftItem::Reason::Gone;
        } else if (outcome == EntryOutcome::Parked ||
                   (outcome == EntryOutcome::Refused && converted.refusals[i].parkingName)) {
            item.reason = LeftItem::Reason::OldNameTaken;
        } else if (outcome == EntryOutcome::Refused) {
            item.systemError = converted.refusals[i].systemError;
            item.reason = item.systemError == EEXIST || item.systemError == ENOTEMPTY
                              ? LeftItem::Reason::OldNameTaken
                              : LeftItem::Reason::Refused;
        }
        result.left.push_back(std::move(item));
    }
    return result;
}

}  // namespace

std::vector<PlannedMove> placesToRestore(const RunRecord& record, PathStyle style,
                                         FileSystem& fileSystem, std::vector<LeftItem>* left) {
    return findPlaces(record, style, fileSystem, left).moves;
}

RestoreResult restoreItems(const std::vector<PlannedMove>& places, PathStyle style,
                           FileSystem& fileSystem, WorkProgress& progress) {
    EntryList list = restoreList(places, style);
    return restoreListed(list, places, style, fileSystem, progress);
}

RestoreResult restoreRun(const RunRecord& record, PathStyle style, FileSystem& fileSystem,
                         RunJournal& journal, const std::function<void()>& planRecorded,
                         WorkProgress& progress) {
    settleHalfMoves(record, style, fileSystem);
    std::vector<LeftItem> notTheRunsOwn;
    const Places found = findPlaces(record, style, fileSystem, &notTheRunsOwn);
    const std::vector<PlannedMove>& places = found.moves;
    const RestorePlan plan(found, style);
    LookedAtFileSystem lookedAt(fileSystem, found.moves, found.identities);
    // The list is made, and Convert prepares its moves, while the plan is written; the first
    // move waits for it.
    JournalledFileSystem journalled(lookedAt, journal, plan,
                                    startPlanning(journal, RunKind::Restore, plan), planRecorded);
    EntryList list = restoreList(places, style);
    RestoreResult result = restoreListed(list, places, style, journalled, progress);
    journalled.begin();  // a run with no move to make is recorded as well
    if (journalled.journalFailed() && !journalled.movedAny()) {
        RestoreResult refused;
        refused.someLeft = !places.empty();
        refused.journalFailed = true;
        return refused;
    }
    result.left.insert(result.left.begin(), notTheRunsOwn.begin(), notTheRunsOwn.end());
    result.someLeft = result.someLeft || !notTheRunsOwn.empty();
    result.journalFailed = journalled.journalFailed();
    if (!result.journalFailed) {
        journalled.end();
    }
    return result;
}

}  // namespace numora
