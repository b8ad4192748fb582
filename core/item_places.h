// Convert's own record of where the listed items are during one run. It costs no system call
// in the usual case: it knows what the run moved, and takes every other path as naming what
// it named when the run began.
//
// - Each item belongs to the first entry that lists its path (its owner); a later entry with
//   exactly the same path lists the same item again.
// - Each owner claims the path where its item stands now. No item is moved to a path that
//   another entry claims, nor into a folder that holds another entry's path: a claimed path
//   keeps naming its entry's item, or nothing when that item is gone.
// - When a listed folder moves, the listed items inside it move with it, and their paths
//   follow:  folder d -> e  takes  d/f  to  e/f.
//
// On a volume that ignores case, "B" names whatever "b" names. A target that differs from a
// claimed path only by case therefore counts as claimed when nothing is at the claimed path
// any more (on such a volume, a move there would put an item under the other entry's name);
// that costs one look, and only for such targets. Which names a volume takes for one name
// is the volume's own rule; sameCaseKey() below is coarse so as to catch at least those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/listed_contents.h"
#include "core/open_table.h"
#include "core/text.h"

namespace numora {

// True for every two names that a volume ignoring case might take for one name (letters of
// Latin, Greek and Cyrillic, full width included); also for some others, which then cost a
// look, no more. Only texts of one length can be the same.
bool sameCaseKey(TextView a, TextView b);
// A hash of the case key: equal for texts with the same case key.
std::size_t caseKeyHash(TextView text);

class ItemPlaces {
public:
    explicit ItemPlaces(const EntryList& list);

    // The entry that owns entry i's item: i itself, or an earlier entry with the same path.
    std::size_t owner(std::size_t i) const { return owner_[i]; }

    // Whether `target` is no place for owner i's item: another entry claims it (or, differing
    // only by case, claims it and its item is gone), or it is a folder holding another
    // entry's path. May look at the file system (see above). `key` is caseKeyHash(target).
    bool claimedByOther(const EntryList& list, std::size_t i, TextView target, std::size_t key,
                        FileSystem& fileSystem) const;

    // Owner i's item now stands at `to` (`toKey` is caseKeyHash(to)): its path follows, and so
    // do the paths of the listed items inside it (their rows not yet: EntryList::setPathOnly).
    // `changed` gets every entry whose path changed.
    void moveTo(EntryList& list, std::size_t i, Text to, std::size_t toKey,
                std::vector<bool>& changed);

    // Whether owner i's path holds the path of another listed item (it may be a folder).
    bool holdsOthers(std::size_t i) const { return contents_.of(i) != nullptr; }
    // moveTo() of an owner that holds no others; the path it left is handed back, for
    // moveBack() should the move not happen after all.
    Text moveAlone(EntryList& list, std::size_t i, Text to, std::size_t toKey,
                   std::vector<bool>& changed);
    // Owner i's item stands at `from` again: its claim is what its path says.
    void moveBack(EntryList& list, std::size_t i, Text from) {
        list.setPathOnly(i, std::move(from));
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void claim(const EntryList& list, std::size_t i);
    void claim(std::size_t i, std::uint64_t hash);
    void noteFolders(TextView path, PathStyle style);
    bool folderHoldsClaim(const EntryList& list, std::size_t i, TextView folder,
                          FileSystem& fileSystem) const;

    std::vector<std::size_t> owner_;

    // The claims: each owner filed under the case-key hash of the path it claims, one
    // number per claim, so owners whose paths share a hash are filed each. Tens of thousands
    // of claims change in a run: a look at a flat table each. An owner that moves is filed
    // under its new path's hash and stays filed under the old one, where the comparison of
    // its path, which the lookups make anyway, passes it by: a claim is what an owner's path
    // says now.
    OpenTable claims_;

    // Hashes of the case keys of every folder that holds or held a claimed path.
    std::unordered_set<std::size_t> folders_;
    // For each owner that is a listed folder, the owners listed inside it (at any depth).
    ListedContents contents_;
};

}  // namespace numora
