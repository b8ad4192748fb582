#include "core/restore.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "core/background_task.h"
#include "core/convert.h"
#include "core/entry_list.h"
#include "core/journalled_run.h"
#include "core/name_rules.h"
#include "core/open_table.h"
#include "core/path_parts.h"

namespace numora {
namespace {

// Where the journal leaves each item of the plan.
struct Replay {
    // Views of the record's paths, or of those in `made`.
    std::vector<TextView> at;
    // The paths the playback made (inside a folder that moved, or found on the disk); a deque
    // keeps each where it is as more are added, and when the Replay is moved.
    std::deque<Text> made;
    // Index of the item's last move made, -1 when it never moved.
    std::vector<std::ptrdiff_t> lastMove;
    // Whether the item is still known to stand at `at`: false when another item has moved
    // onto that path since (the item itself was gone).
    std::vector<bool> tracked;
    // Whether the records place the item at `at` but a look found it neither there nor where
    // the run may have taken it (findByIdentity()): it is away, and not put back.
    std::vector<bool> lost;
    // What a look has just found at `at` where that is the run's item (keepOnlyTheRunsOwn()),
    // else unknown.
    std::vector<ItemIdentity> identity;
};

// The item that stands at each path the run knows, one per path: an item that reaches a path
// takes it from the item that stood there (which then stands nowhere the run knows). Each item
// is filed under the hash of its path in `at`, in a flat table: no path is copied for it.
class Holders {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit Holders(const std::vector<TextView>& at)
        : at_(at), table_(at.size()), hash_(at.size()) {}

    // The item at `path`, or kNone.
    std::size_t at(TextView path) const {
        const std::uint32_t found =
            table_.find(hashOf(path), [&](std::uint32_t j) { return at_[j] == path; });
        return found == OpenTable::kNone ? kNone : found;
    }
    // Whether item i stands at its path in `at`.
    bool holds(std::size_t i) const {
        return table_.any(hash_[i], [&](std::uint32_t j) { return j == i; });
    }
    // Item i, not filed, now stands at its path in `at`.
    void file(std::size_t i) {
        const std::uint64_t hash = hashOf(at_[i]);
        const std::uint32_t earlier =
            table_.find(hash, [&](std::uint32_t j) { return at_[j] == at_[i]; });
        if (earlier != OpenTable::kNone) {
            table_.erase(hash, earlier);
        }
        table_.insert(hash, static_cast<std::uint32_t>(i));
        hash_[i] = hash;
    }
    // Item i no longer stands at the path it was filed under (nothing when it stood nowhere).
    void unfile(std::size_t i) { table_.erase(hash_[i], static_cast<std::uint32_t>(i)); }

private:
    static std::uint64_t hashOf(TextView path) {
        return hashUnits(path, [](char16_t c) { return c; });
    }

    const std::vector<TextView>& at_;
    OpenTable table_;
    std::vector<std::uint64_t> hash_;  // the hash each item was filed under last
};

// The run's journal played back over its plan: where each item is, as far as the journal knows.
class Playback {
public:
    Playback(const RunRecord& record, PathStyle style)
        : record_(record),
          separator_(style == PathStyle::Windows ? u'\\' : u'/'),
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
    }

    // The journal's moves; `lastMoveMade` settles the last move of an unfinished run.
    template <typename LastMoveMade>
    void playMoves(LastMoveMade lastMoveMade) {
        for (std::size_t k = 0; k < record_.moves.size(); ++k) {
            const RunRecord::Move& move = record_.moves[k];
            const TextView from = record_.from(move);
            const TextView to = record_.to(move);
            if (const std::size_t i = holders_.at(from); i != Holders::kNone) {
                reached_ = std::max(reached_, static_cast<std::ptrdiff_t>(i));
            }
            if (move.refused ||
                (!record_.finished && k + 1 == record_.moves.size() && !lastMoveMade(from, to))) {
                continue;
            }
            apply(from, to, static_cast<std::ptrdiff_t>(k));
        }
    }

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
                const Text folder = directoryPrefix(r_.at[i], style_);
                const Text target = folder + fileNamePart(record_.plan[i].target, style_);
                for (const Text& name : {target + Text(kParkingSuffix), target,
                                         folder + fileNamePart(record_.plan[i].path, style_)}) {
                    if (name != r_.at[i] && isTheItem(i, name)) {
                        relocate(i, keep(name), step++);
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
            const Text target =
                directoryPrefix(from, style_) + fileNamePart(record_.plan[i].target, style_);
            Text parked = target + Text(kParkingSuffix);
            if (parkedToo && parked != from && fileSystem.exists(parked)) {
                apply(from, keep(parked), step++);
            } else if (target != from && fileSystem.exists(target)) {
                apply(from, keep(target), step++);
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
            const Text folder = directoryPrefix(at, style_);
            const Text target = folder + fileNamePart(record_.plan[i].target, style_);
            for (const Text& name : {target, target + Text(kParkingSuffix),
                                     folder + fileNamePart(record_.plan[i].path, style_)}) {
                if (name != at) {
                    fileSystem.dropSecondName(at, name);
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
        if (const std::size_t i = holders_.at(from); i != Holders::kNone) {
            relocate(i, to, step);
        }
    }

    // For each item that is a folder holding other items of the plan, those items (at any
    // depth). A run renames its items where they are, so what a folder holds stays the same;
    // a record that moves an item to another folder (which no run of this program writes)
    // sends carryContents() to look at every item instead.
    void findContents() {
        std::unordered_map<TextView, std::vector<std::size_t>> holdersOfFolder;
        TextView previousFolder;
        const std::vector<std::size_t>* previousHolders = nullptr;
        for (std::size_t j = 0; j < record_.plan.size(); ++j) {
            const TextView folder = enclosingFolder(record_.plan[j].path, style_);
            if (previousHolders == nullptr || folder != previousFolder) {
                auto [it, added] = holdersOfFolder.try_emplace(folder);
                if (added) {
                    for (TextView up = folder; !up.empty(); up = enclosingFolder(up, style_)) {
                        if (const std::size_t holder = holders_.at(up); holder != Holders::kNone) {
                            it->second.push_back(holder);
                        }
                    }
                }
                previousHolders = &it->second;
                previousFolder = folder;
            }
            for (const std::size_t i : *previousHolders) {
                if (i != j) {
                    contents_[i].push_back(j);
                }
            }
        }
    }

    // The items standing inside the folder `from` (at any depth) now stand inside `to`.
    void carryContents(std::size_t folder, TextView from, TextView to) {
        const auto contents = contents_.find(folder);
        if (!foldersChanged_ && contents == contents_.end()) {
            return;  // an item that holds none of the others: most of them
        }
        const Text inside = Text(from) + separator_;
        std::vector<std::size_t> carried;
        const auto look = [&](std::size_t j) {
            if (j != folder && r_.at[j].starts_with(inside) && holds(j)) {
                carried.push_back(j);
            }
        };
        if (foldersChanged_) {
            for (std::size_t j = 0; j < r_.at.size(); ++j) {
                look(j);
            }
        } else {
            std::for_each(contents->second.begin(), contents->second.end(), look);
        }
        for (const std::size_t j : carried) {
            holders_.unfile(j);
        }
        for (const std::size_t j : carried) {
            r_.at[j] = keep(Text(to) + separator_ + Text(r_.at[j].substr(inside.size())));
            holders_.file(j);
        }
    }

    const RunRecord& record_;
    char16_t separator_;
    PathStyle style_;
    Replay r_;
    Holders holders_{r_.at};
    std::unordered_map<std::size_t, std::vector<std::size_t>> contents_;  // see findContents()
    bool foldersChanged_ = false;  // an item went to another folder
    std::ptrdiff_t reached_ = -1;  // the last planned item a record names
    std::vector<bool> notFound_ = std::vector<bool>(record_.plan.size(), false);
};

// Moves a parked item back to `name` in its folder; the listed items inside it follow.
void unpark(EntryList& list, std::size_t i, const Text& name, FileSystem& fileSystem) {
    const Text parked = list.path(i);
    Text back = directoryPrefix(parked, list.pathStyle()) + name;
    if (back == parked || !fileSystem.moveNoReplace(parked, back)) {
        return;
    }
    const Text inside = parked + (list.pathStyle() == PathStyle::Windows ? u'\\' : u'/');
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (list.path(j).starts_with(inside)) {
            list.setPath(j, back + list.path(j).substr(parked.size()));
        }
    }
    list.setPath(i, std::move(back));
}

const Text& oldName(const RunRecord& record, std::size_t i) {
    return record.kind == RunKind::Convert ? record.plan[i].path : record.plan[i].target;
}

// Whether the run's items are checked before they are put back (keepOnlyTheRunsOwn()).
bool checksItems(const RunRecord& record) {
    return record.finished && record.identified;
}

// The looks of that check at each planned item's target, where a finished Convert left it
// unless it was refused or parked: made off the thread while the journal is played back.
class LooksAtTargets {
public:
    LooksAtTargets(const RunRecord& record, FileSystem& fileSystem) {
        if (!checksItems(record) || record.kind != RunKind::Convert) {
            return;
        }
        targets_.reserve(record.plan.size());
        for (const PlannedMove& item : record.plan) {
            targets_.push_back(item.target);
        }
        looks_ = startTask([this, &fileSystem] { return fileSystem.identities(targets_); });
    }
    LooksAtTargets(const LooksAtTargets&) = delete;
    LooksAtTargets& operator=(const LooksAtTargets&) = delete;

    // Waits for the looks; then found(i, path) is what the look at item i's target found, when
    // `path` is that target.
    void wait() {
        if (looks_.valid()) {
            found_ = looks_.get();
        }
    }
    const ItemIdentity* found(std::size_t i, TextView path) const {
        return i < found_.size() && targets_[i] == path ? &found_[i] : nullptr;
    }

private:
    std::vector<TextView> targets_;
    std::future<std::vector<ItemIdentity>> looks_;
    std::vector<ItemIdentity> found_;
};

// Of a finished run's items away from their old names, those whose names no longer hold the
// item the run moved are not tracked any more: another program has changed the disk since (or
// the run was put back already: the item is under its old name). Where the file system keeps
// inode numbers, the item is known by its number (and an item made after the run began is
// another one); elsewhere by its description, where the journal holds one.
void keepOnlyTheRunsOwn(const RunRecord& record, PathStyle style, FileSystem& fileSystem, Replay& r,
                        const LooksAtTargets& early, std::vector<LeftItem>* left) {
    // The items to look at, with whether their folder keeps identities (asked once for each
    // folder in a row: most items share one) and the early look at them, if any; then all the
    // looks not made early, at once.
    std::vector<std::size_t> looked;
    std::vector<bool> keeps;
    std::vector<const ItemIdentity*> earlyLooks;
    std::vector<TextView> paths;
    Text lastFolder = u"\n";  // no folder's name
    bool lastFolderKeeps = false;
    for (std::size_t i = 0; i < record.plan.size(); ++i) {
        const ItemIdentity& planned = record.plan[i].identity;
        if (!r.tracked[i] || r.at[i] == oldName(record, i) ||
            (!planned.known() && !planned.described())) {
            continue;
        }
        if (const TextView itsFolder = folderWithSeparator(r.at[i], style);
            itsFolder != lastFolder) {
            lastFolder = itsFolder;
            lastFolderKeeps = fileSystem.keepsIdentities(lastFolder);
        }
        if (lastFolderKeeps || planned.described()) {
            const ItemIdentity* earlyLook = early.found(i, r.at[i]);
            if (earlyLook == nullptr) {
                paths.push_back(r.at[i]);
            }
            looked.push_back(i);
            keeps.push_back(lastFolderKeeps);
            earlyLooks.push_back(earlyLook);
        }
    }
    const std::vector<ItemIdentity> foundNow = fileSystem.identities(paths);
    for (std::size_t k = 0, next = 0; k < looked.size(); ++k) {
        const std::size_t i = looked[k];
        const ItemIdentity& now = earlyLooks[k] != nullptr ? *earlyLooks[k] : foundNow[next++];
        const bool folderKeeps = keeps[k];
        const ItemIdentity& planned = record.plan[i].identity;
        const auto isTheRunsItem = [&](const ItemIdentity& now) {
            return folderKeeps ? sameItemOfRun(now, planned, record.began)
                               : sameDescription(now, planned);
        };
        if (isTheRunsItem(now)) {
            r.identity[i] = now;
            continue;
        }
        const bool somethingThere = now.known() || now.described();
        if (!folderKeeps && !somethingThere && fileSystem.exists(r.at[i])) {
            continue;  // the file system cannot tell what the item is: the records decide
        }
        r.tracked[i] = false;
        const bool alreadyBack =
            !somethingThere && isTheRunsItem(fileSystem.identity(oldName(record, i)));
        if (left != nullptr && !alreadyBack) {
            left->push_back({Text(r.at[i]), oldName(record, i),
                             somethingThere ? LeftItem::Reason::Replaced : LeftItem::Reason::Gone});
        }
    }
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
    Playback playback(record, style);
    playback.playMoves([&](TextView from, TextView to) {
        return !fileSystem.exists(from) && fileSystem.exists(to);
    });
    playback.playDisk(fileSystem);
    Replay r = playback.finish();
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

// The file system, with the items that a look has just found where they are answered for
// once without a second look (Convert looks at each item before it moves it). Any later
// question about the same name, and every name a move leaves, get a real look.
//
// Convert asks about the places in their order: the place after the one asked about last is
// compared first, and only a name out of that order is searched for (by a table made then).
class LookedAtFileSystem final : public FileSystem {
public:
    LookedAtFileSystem(FileSystem& inner, const Places& places)
        : inner_(inner),
          places_(places.moves),
          identities_(places.identities),
          unasked_(places.identities.size()) {
        // A link is looked at again: exists() asks whether it reaches an item.
        for (std::size_t k = 0; k < unasked_.size(); ++k) {
            const ItemIdentity& found = places.identities[k];
            unasked_[k] = found.described() && found.kind != 'l';
        }
    }

    bool exists(TextView path) override { return forget(path) || inner_.exists(path); }
    // What a look has just found, also at the name exists() has just answered for: Convert
    // asks whether its item is there, then moves it.
    Known known(TextView path) override {
        const std::size_t k = placeOf(path);
        if (k == kNone || (!unasked_[k] && k != answered_)) {
            return Known::Unknown;
        }
        return identities_[k].kind == 'd' ? Known::Folder : Known::File;
    }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.handOverPlanned(entry, from, to);
    }
    Settled settle() override { return inner_.settle(); }
    Settled cancel() override { return inner_.cancel(); }
    bool moveNoReplace(TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.moveNoReplace(from, to);
    }
    bool movePlanned(std::size_t entry, TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.movePlanned(entry, from, to);
    }
    ItemIdentity identity(TextView path) override { return inner_.identity(path); }
    bool keepsIdentities(TextView path) override { return inner_.keepsIdentities(path); }
    bool dropSecondName(TextView keep, TextView name) override {
        forget(name);
        return inner_.dropSecondName(keep, name);
    }
    int lastMoveError() const override { return inner_.lastMoveError(); }

private:
    // Whether the name was among those seen and not asked about yet (it is asked about now).
    bool forget(TextView path) {
        const std::size_t k = placeOf(path);
        if (k == kNone || !unasked_[k]) {
            return false;
        }
        unasked_[k] = false;
        answered_ = k;
        return true;
    }

    std::size_t placeOf(TextView path) {
        if (next_ < places_.size() && places_[next_].path == path) {
            return next_++;
        }
        if (next_ > 0 && places_[next_ - 1].path == path) {
            return next_ - 1;  // the move of the place just looked at
        }
        if (byPath_.empty()) {
            byPath_.reserve(places_.size());
            for (std::size_t k = 0; k < places_.size(); ++k) {
                byPath_.emplace(places_[k].path, k);
            }
        }
        const auto found = byPath_.find(path);
        return found == byPath_.end() ? kNone : found->second;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    FileSystem& inner_;
    const std::vector<PlannedMove>& places_;
    const std::vector<ItemIdentity>& identities_;       // what the looks found
    std::vector<bool> unasked_;                         // seen by a look and not asked about since
    std::size_t answered_ = kNone;                      // the place exists() answered for last
    std::size_t next_ = 0;                              // the place after the one asked about last
    std::unordered_map<TextView, std::size_t> byPath_;  // made at the first name out of order
};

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

}  // namespace

std::vector<PlannedMove> placesToRestore(const RunRecord& record, PathStyle style,
                                         FileSystem& fileSystem, std::vector<LeftItem>* left) {
    return findPlaces(record, style, fileSystem, left).moves;
}

std::vector<PlannedMove> itemsAway(const RunRecord& record, PathStyle style) {
    Playback playback(record, style);
    playback.playMoves([](TextView, TextView) { return true; });
    const Replay r = playback.finish();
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

namespace {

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

RestoreResult restoreItems(const std::vector<PlannedMove>& places, PathStyle style,
                           FileSystem& fileSystem, WorkProgress& progress) {
    EntryList list = restoreList(places, style);
    return restoreListed(list, places, style, fileSystem, progress);
}

void settleHalfMoves(const RunRecord& record, PathStyle style, FileSystem& fileSystem) {
    if (record.finished) {
        return;  // every move of a finished run was whole
    }
    Playback playback(record, style);
    playback.playMoves([&](TextView from, TextView to) {
        return !fileSystem.exists(from) && fileSystem.exists(to);
    });
    playback.playDisk(fileSystem);
    playback.settleHalfMoves(fileSystem);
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

RestoreResult restoreRun(const RunRecord& record, PathStyle style, FileSystem& fileSystem,
                         RunJournal& journal, const std::function<void()>& planRecorded,
                         WorkProgress& progress) {
    settleHalfMoves(record, style, fileSystem);
    std::vector<LeftItem> notTheRunsOwn;
    const Places found = findPlaces(record, style, fileSystem, &notTheRunsOwn);
    const std::vector<PlannedMove>& places = found.moves;
    const RestorePlan plan(found, style);
    LookedAtFileSystem lookedAt(fileSystem, found);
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

std::vector<std::size_t> followRestoredItems(EntryList& list,
                                             const std::vector<RestoreResult::Moved>& moved) {
    std::unordered_map<TextView, TextView> destination;
    destination.reserve(moved.size());
    for (const RestoreResult::Moved& m : moved) {
        destination.emplace(m.from, m.to);
    }
    const char16_t separator = list.pathStyle() == PathStyle::Windows ? u'\\' : u'/';
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry's own item, else the nearest folder around it that moved.
        const Text& path = list.path(i);
        for (std::size_t end = path.size(); end > 0;) {
            const auto it = destination.find(TextView(path).substr(0, end));
            if (it != destination.end()) {
                list.setPath(i, Text(it->second) + path.substr(end));
                rows.push_back(i);
                break;
            }
            const std::size_t separatorAt = path.rfind(separator, end - 1);
            end = separatorAt == Text::npos ? 0 : separatorAt;
        }
    }
    return rows;
}

}  // namespace numora
