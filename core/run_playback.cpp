#include "core/run_playback.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "core/convert.h"
#include "core/identity_check.h"
#include "core/item_holders.h"
#include "core/listed_contents.h"
#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/path_subtree.h"

namespace numora {
namespace {

// The names an item of the plan may stand under in the folder that holds it (`at`, where the
// records leave it): its target's name, that name parked, and the name it had when the run
// began. A run renames its items where they are, so these are all the names it gives them.
struct NamesInFolder {
    Text target;
    Text parked;
    Text start;
};

NamesInFolder namesInFolder(TextView at, const PlannedMove& item, PathStyle style) {
    const Text folder = directoryPrefix(at, style);
    Text target = folder + fileNamePart(item.target, style);
    Text parked = target + Text(kParkingSuffix);
    return {std::move(target), std::move(parked), folder + fileNamePart(item.path, style)};
}

// The run's journal played back over its plan: where each item is, as far as the journal knows.
class Playback {
public:
    // The records played back; with `disk`, over the disk as well (see playBack()).
    Playback(const RunRecord& record, PathStyle style, FileSystem* disk)
        : record_(record),
          style_(style),
          r_{std::vector<TextView>(record.plan.size()),
             {},
             std::vector<std::ptrdiff_t>(record.plan.size(), -1),
             std::vector<bool>(record.plan.size()),
             std::vector<bool>(record.plan.size()),
             std::vector<ItemIdentity>(record.plan.size())} {
        for (std::size_t i = 0; i < record.plan.size(); ++i) {
            r_.at[i] = record.plan[i].path;
            holders_.file(i);
        }
        findContents();
        playMoves(disk);
        if (disk != nullptr) {
            playDisk(*disk);
        }
    }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // What the journal of a run cut short may lack: after a power cut its last records may
    // never have reached the disk while the renames did (or the other way round). Each item is
    // looked for on the disk where the run may have taken it.
    void playDisk(FileSystem& fileSystem) {
        if (record_.finished) {
            return;
        }
        // A file system whose inode numbers do not outlive a mount (some FUSE ones) matches
        // no item by identity at all: the names are all there is then.
        if (!record_.identified || !findByIdentity(fileSystem)) {
            guessByNames(fileSystem);
        }
    }

    // Where the plan holds the item's identity: the item is where the records leave it if that
    // name holds it, else under its parked name, its target or its old name in the folder it
    // lies in (a folder found moved takes the items inside it along, hence the rounds). An item
    // found nowhere is not the run's to move; nor is a name that holds another item.
    //
    // Where its folder's file system keeps inode numbers (FileSystem::keepsIdentities), the
    // number tells the item. Elsewhere a number proves nothing alone (sshfs numbers the items
    // anew at each mount, and a name made by a link gets a number of its own there), nor does
    // a description (many files share a size and a time): an item is the one whose number
    // and description both match, and one that no name holds so is taken where the records
    // leave it if its description matches there (the records decide then, as without
    // identities). Some file systems make the number of the name (rclone): there the items
    // the records show moved carry other numbers than they had, and the numbers are not
    // asked at all.
    // False when no item was found by its identity (nothing was changed then).
    bool findByIdentity(FileSystem& fileSystem) {
        std::vector<bool> found(record_.plan.size(), false);
        std::vector<bool> byNumberAlone(record_.plan.size(), false);
        Text lastFolder = u"\n";  // no folder's name
        bool lastFolderKeeps = false;
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            const TextView folder = folderWithSeparator(r_.at[i], style_);
            if (folder != lastFolder) {
                lastFolder = folder;
                lastFolderKeeps = fileSystem.keepsIdentities(lastFolder);
            }
            byNumberAlone[i] = lastFolderKeeps || !record_.plan[i].identity.described();
        }
        // What stands where the records leave each item, looked at once (each look may be a
        // round trip to a server): the check of the numbers, the match and the last pass below
        // all ask it.
        std::vector<ItemIdentity> atPlace(record_.plan.size());
        std::vector<TextView> lookedAt(record_.plan.size());  // the place each look was made at
        std::vector<bool> looked(record_.plan.size(), false);
        const auto lookAt = [&](std::size_t i, TextView name) {
            if (name != r_.at[i]) {
                return fileSystem.identity(name);
            }
            if (!looked[i] || lookedAt[i] != name) {
                atPlace[i] = fileSystem.identity(name);
                lookedAt[i] = name;
                looked[i] = true;
            }
            return atPlace[i];
        };
        const bool numbersLast = numbersLastThroughMoves(byNumberAlone, lookAt);
        const auto isTheItem = [&](std::size_t i, TextView name) {
            const ItemIdentity& recorded = record_.plan[i].identity;
            const ItemIdentity now = lookAt(i, name);
            if (byNumberAlone[i]) {
                return sameItem(now, recorded);
            }
            return (!numbersLast || sameItem(now, recorded)) && sameDescription(now, recorded);
        };
        std::ptrdiff_t step = static_cast<std::ptrdiff_t>(record_.moves.size());
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < record_.plan.size(); ++i) {
                if (found[i] || !record_.plan[i].identity.known()) {
                    continue;
                }
                if (isTheItem(i, r_.at[i])) {
                    found[i] = true;
                    continue;
                }
                const NamesInFolder names = namesInFolder(r_.at[i], record_.plan[i], style_);
                for (const Text* name : {&names.parked, &names.target, &names.start}) {
                    if (*name != r_.at[i] && isTheItem(i, *name)) {
                        relocate(i, keep(*name), step++);
                        found[i] = true;
                        changed = true;
                        break;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            if (!found[i] && !byNumberAlone[i] && holds(i)) {
                found[i] = sameDescription(lookAt(i, r_.at[i]), record_.plan[i].identity);
            }
        }
        if (std::find(found.begin(), found.end(), true) == found.end()) {
            return false;
        }
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            notFound_[i] = !found[i];
        }
        return true;
    }

    // Whether the items the records show moved, on file systems that do not keep inode numbers,
    // still carry the numbers they had: told by a few of them that stand where the records
    // leave them and match their descriptions there. True where none tells.
    template <typename LookAt>
    bool numbersLastThroughMoves(const std::vector<bool>& byNumberAlone, LookAt lookAt) {
        constexpr int kAsked = 16;
        int kept = 0;
        int changed = 0;
        for (std::size_t i = 0; i < record_.plan.size() && kept + changed < kAsked; ++i) {
            const ItemIdentity& recorded = record_.plan[i].identity;
            if (byNumberAlone[i] || r_.lastMove[i] < 0 || !holds(i) || !recorded.known()) {
                continue;
            }
            const ItemIdentity now = lookAt(i, r_.at[i]);
            if (sameDescription(now, recorded)) {
                (sameItem(now, recorded) ? kept : changed) += 1;
            }
        }
        return changed <= kept;
    }

    // Journals without identities: the items that the records did not reach yet, and the
    // parked ones, are taken to be under their parked name or target when they are not at
    // their place and something stands there.
    void guessByNames(FileSystem& fileSystem) {
        std::ptrdiff_t step = static_cast<std::ptrdiff_t>(record_.moves.size());
        const auto lookFor = [&](std::size_t i, bool parkedToo) {
            const TextView from = r_.at[i];
            if (fileSystem.exists(from)) {
                return;
            }
            NamesInFolder names = namesInFolder(from, record_.plan[i], style_);
            if (parkedToo && names.parked != from && fileSystem.exists(names.parked)) {
                apply(from, keep(std::move(names.parked)), step++);
            } else if (names.target != from && fileSystem.exists(names.target)) {
                apply(from, keep(std::move(names.target)), step++);
            }
        };
        for (std::size_t i = static_cast<std::size_t>(reached_ + 1); i < record_.plan.size(); ++i) {
            if (isHome(i)) {
                lookFor(i, true);
            }
        }
        // The second pass: parked items that reached their targets.
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            if (holds(i) && r_.at[i].ends_with(kParkingSuffix)) {
                lookFor(i, false);
            }
        }
    }

    // A move made by a link and an unlink and cut between the two leaves the item under both
    // names: the name the journal does not give it goes. Only the items that a run cut short
    // may have been moving: the last one its records reach, those after it, the parked ones.
    void settleHalfMoves(FileSystem& fileSystem) {
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            const bool mayHaveMoved =
                static_cast<std::ptrdiff_t>(i) >= reached_ || r_.at[i].ends_with(kParkingSuffix);
            if (!mayHaveMoved || !holds(i)) {
                continue;
            }
            const TextView at = r_.at[i];
            const NamesInFolder names = namesInFolder(at, record_.plan[i], style_);
            for (const Text* name : {&names.target, &names.parked, &names.start}) {
                if (*name != at) {
                    fileSystem.dropSecondName(at, *name);
                }
            }
        }
    }

    Replay finish() {
        for (std::size_t i = 0; i < record_.plan.size(); ++i) {
            r_.tracked[i] = holds(i) && !notFound_[i];
            r_.lost[i] = holds(i) && notFound_[i];
        }
        return std::move(r_);
    }

private:
    // The journal's moves. The last move of an unfinished run was made when its source is gone
    // and its target is there (with no disk to look at: counted as made).
    void playMoves(FileSystem* disk) {
        const auto lastMoveMade = [disk](TextView from, TextView to) {
            return disk == nullptr || (!disk->exists(from) && disk->exists(to));
        };
        for (std::size_t k = 0; k < record_.moves.size(); ++k) {
            const RunRecord::Move& move = record_.moves[k];
            const TextView from = record_.from(move);
            const TextView to = record_.to(move);
            if (const std::size_t i = holders_.at(from); i != ItemHolders::kNone) {
                reached_ = std::max(reached_, static_cast<std::ptrdiff_t>(i));
            }
            if (move.refused ||
                (!record_.finished && k + 1 == record_.moves.size() && !lastMoveMade(from, to))) {
                continue;
            }
            apply(from, to, static_cast<std::ptrdiff_t>(k));
        }
    }

    bool holds(std::size_t i) const { return holders_.holds(i); }
    // The item is where the plan found it (its folder may have moved).
    bool isHome(std::size_t i) const { return holds(i) && r_.lastMove[i] < 0; }

    // A path the playback made, kept for as long as the Replay.
    TextView keep(Text path) { return r_.made.emplace_back(std::move(path)); }

    // Item i found at `to` (a path of the record, or kept): a record saying another item is
    // there is out of date.
    void relocate(std::size_t i, TextView to, std::ptrdiff_t step) {
        holders_.unfile(i);
        const TextView from = std::exchange(r_.at[i], to);
        holders_.file(i);
        r_.lastMove[i] = step;
        if (enclosingFolder(from, style_) != enclosingFolder(to, style_)) {
            foldersChanged_ = true;
        }
        carryContents(i, from, to);
    }

    void apply(TextView from, TextView to, std::ptrdiff_t step) {
        if (const std::size_t i = holders_.at(from); i != ItemHolders::kNone) {
            relocate(i, to, step);
        }
    }

    // For each item that is a folder holding other items of the plan, those items (at any
    // depth). A run renames its items where they are, so what a folder holds stays the same;
    // a record that moves an item to another folder (which no run of this program writes)
    // sends carryContents() to look at every item instead.
    void findContents() {
        contents_.index(
            record_.plan.size(), style_,
            [&](std::size_t j) { return TextView(record_.plan[j].path); },
            [&](TextView folder) { return holders_.at(folder); }, [](TextView) {});
    }

    // The items standing inside the folder `from` (at any depth) now stand inside `to`.
    void carryContents(std::size_t folder, TextView from, TextView to) {
        const std::vector<std::size_t>* contents = contents_.of(folder);
        if (!foldersChanged_ && contents == nullptr) {
            return;  // an item that holds none of the others: most of them
        }
        std::vector<std::size_t> carried;
        const auto look = [&](std::size_t j) {
            if (j != folder && inside(r_.at[j], from, style_) && holds(j)) {
                carried.push_back(j);
            }
        };
        if (foldersChanged_) {
            for (std::size_t j = 0; j < r_.at.size(); ++j) {
                look(j);
            }
        } else {
            std::for_each(contents->begin(), contents->end(), look);
        }
        for (const std::size_t j : carried) {
            holders_.unfile(j);
        }
        for (const std::size_t j : carried) {
            r_.at[j] = keep(rebased(r_.at[j], from, to));
            holders_.file(j);
        }
    }

    const RunRecord& record_;
    PathStyle style_;
    Replay r_;
    ItemHolders holders_{r_.at};
    ListedContents contents_;      // see findContents()
    bool foldersChanged_ = false;  // an item went to another folder
    std::ptrdiff_t reached_ = -1;  // the last planned item a record names
    std::vector<bool> notFound_ = std::vector<bool>(record_.plan.size(), false);
};

}  // namespace

Replay playBack(const RunRecord& record, PathStyle style, FileSystem* disk) {
    return Playback(record, style, disk).finish();
}

std::vector<PlannedMove> itemsAway(const RunRecord& record, PathStyle style) {
    const Replay r = playBack(record, style, nullptr);
    std::vector<PlannedMove> away;
    for (std::size_t i = 0; i < record.plan.size(); ++i) {
        if (r.tracked[i] && r.at[i] != oldName(record, i)) {
            away.push_back({oldName(record, i), Text(r.at[i])});
        }
    }
    return away;
}

bool needsRestoring(const RunRecord& record, PathStyle style) {
    if (record.finished && record.kind == RunKind::Convert) {
        // Every move a Convert makes takes an item to a name that is not its old one (its new
        // name, or its parking name on the way there), and none takes it back: a finished
        // run left some item away exactly when it made a move.
        return std::any_of(record.moves.begin(), record.moves.end(),
                           [](const RunRecord::Move& move) { return !move.refused; });
    }
    return !itemsAway(record, style).empty();
}

void settleHalfMoves(const RunRecord& record, PathStyle style, FileSystem& fileSystem) {
    if (record.finished) {
        return;  // every move of a finished run was whole
    }
    Playback(record, style, &fileSystem).settleHalfMoves(fileSystem);
    // A move by reservation cut before its rename leaves the reservation under the new name
    // while the item still stands under its old one. Only the last move announced can be
    // such a one: a run makes its moves one at a time where it moves by reservation.
    for (auto move = record.moves.rbegin(); move != record.moves.rend(); ++move) {
        if (!move->refused) {
            if (fileSystem.exists(record.from(*move))) {
                fileSystem.dropReservation(record.to(*move), record.began);
            }
            break;
        }
    }
}

}  // namespace numora
