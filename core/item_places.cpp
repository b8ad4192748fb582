#include "core/item_places.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/name_rules.h"

namespace numora {
namespace {

char16_t caseKeyUnit(char16_t c) {
    if (c < 0x80) {
        return asciiLower(c);
    }
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A)) {
        return char16_t(c + 0x20);  // Latin-1, Greek, Cyrillic, full-width capitals
    }
    if (c >= 0x400 && c <= 0x40F) {
        return char16_t(c + 0x50);
    }
    switch (c) {
        case 0xB5:  // micro sign, a Greek mu to some volumes
            return 0x3BC;
        case 0x17F:  // long s
            return u's';
        case 0x212A:  // Kelvin sign
            return u'k';
        case 0x212B:  // Angstrom sign
            return 0xE5;
        default:
            break;
    }
    // Latin Extended-A and y with diaeresis: upper and lower case alternate in no single
    // pattern, so all of them share one key.
    if (c == 0xFF || (c >= 0x100 && c <= 0x17F)) {
        return 0x100;
    }
    return c;
}

// Whether `path` lies inside `folder` (by case key): folder, a separator, more.
bool insideByCaseKey(TextView path, TextView folder, PathStyle style) {
    return path.size() > folder.size() + 1 && isSeparator(path[folder.size()], style) &&
           sameCaseKey(path.substr(0, folder.size()), folder);
}

// The folder holding `path`, without its last separator; empty when the path has no folder
// or lies in the root.
TextView folderOf(TextView path, PathStyle style) {
    const std::size_t separator = lastSeparatorPosition(path, style);
    return separator <= 1 ? TextView() : path.substr(0, separator - 1);
}

}  // namespace

// FNV-1a over the case key's code units, its bits then mixed for the table's low bits.
std::size_t caseKeyHash(TextView text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char16_t c : text) {
        hash = (hash ^ caseKeyUnit(c)) * 1099511628211ull;
    }
    hash ^= hash >> 31;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 32;
    return static_cast<std::size_t>(hash);
}

bool sameCaseKey(TextView a, TextView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (caseKeyUnit(a[k]) != caseKeyUnit(b[k])) {
            return false;
        }
    }
    return true;
}

ItemPlaces::ItemPlaces(const EntryList& list) : owner_(list.size()), slotOf_(list.size(), kFree) {
    const PathStyle style = list.pathStyle();
    slots_.resize(std::bit_ceil(std::max<std::size_t>(16, 3 * list.size())));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t hash = caseKeyHash(list.path(i));
        owner_[i] = i;
        anyClaim(hash, [&](std::size_t j) {
            if (list.path(j) != list.path(i)) {
                return false;
            }
            owner_[i] = j;
            return true;
        });
        if (owner_[i] == i) {
            insertSlot(hash, i);
        }
    }

    // The listed folders that hold each folder of a listed path, found once per folder.
    std::unordered_map<Text, std::vector<std::size_t>> holders;
    auto listedOwner = [&](TextView path) {
        std::size_t found = kNone;
        anyClaim(caseKeyHash(path), [&](std::size_t j) {
            found = list.path(j) == path ? j : kNone;
            return found != kNone;
        });
        return found;
    };
    auto holdersOf = [&](auto& self, TextView folder) -> const std::vector<std::size_t>& {
        static const std::vector<std::size_t> none;
        if (folder.empty()) {
            return none;
        }
        const auto known = holders.find(Text(folder));
        if (known != holders.end()) {
            return known->second;
        }
        std::vector<std::size_t> found = self(self, folderOf(folder, style));
        if (const std::size_t k = listedOwner(folder); k != kNone) {
            found.push_back(k);
        }
        folders_.insert(caseKeyHash(folder));
        return holders.emplace(Text(folder), std::move(found)).first->second;
    };
    TextView previousFolder;
    const std::vector<std::size_t>* previousHolders = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (owner_[i] != i) {
            continue;
        }
        const TextView folder = folderOf(list.path(i), style);
        if (previousHolders == nullptr || !sameText(folder, previousFolder)) {
            previousHolders = &holdersOf(holdersOf, folder);
            previousFolder = folder;
        }
        for (const std::size_t k : *previousHolders) {
            contents_[k].push_back(i);
        }
    }
}

template <typename Visit>
bool ItemPlaces::anyClaim(std::size_t hash, Visit visit) const {
    const std::size_t mask = slots_.size() - 1;
    const auto stored = static_cast<std::uint32_t>(hash);
    for (std::size_t k = hash & mask; slots_[k].entry != kFree; k = (k + 1) & mask) {
        if (slots_[k].hash == stored && isLive(k) && visit(slots_[k].entry)) {
            return true;
        }
    }
    return false;
}

void ItemPlaces::insertSlot(std::size_t hash, std::size_t entry) {
    if (2 * (slotsUsed_ + 1) > slots_.size()) {
        // Made anew without the released slots, larger when the live ones need it.
        std::vector<bool> live(slots_.size(), false);
        std::size_t liveCount = 0;
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            live[k] = isLive(k);
            liveCount += live[k] ? 1 : 0;
        }
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(4 * (liveCount + 1) > old.size() ? 2 * old.size() : old.size());
        slotsUsed_ = 0;
        for (std::size_t k = 0; k < old.size(); ++k) {
            if (live[k]) {
                // The stored half is the hash's low half, which is all the probe start uses.
                insertSlot(old[k].hash, old[k].entry);
            }
        }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = hash & mask;
    while (slots_[k].entry != kFree) {
        k = (k + 1) & mask;
    }
    ++slotsUsed_;
    slots_[k] = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(entry)};
    slotOf_[entry] = static_cast<std::uint32_t>(k);
}

void ItemPlaces::claim(const EntryList& list, std::size_t i) {
    insertSlot(caseKeyHash(list.path(i)), i);
}

// The slot stays where it is, dead: the table is not touched (a look at it costs far more
// than the store, with the system's move in between).
void ItemPlaces::release(std::size_t i) {
    slotOf_[i] = kFree;
}

void ItemPlaces::noteFolders(TextView path, PathStyle style) {
    for (TextView folder = folderOf(path, style);
         !folder.empty() && folders_.insert(caseKeyHash(folder)).second;
         folder = folderOf(folder, style)) {
    }
}

bool ItemPlaces::folderHoldsClaim(const EntryList& list, std::size_t i, TextView folder,
                                  FileSystem& fileSystem) const {
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (j == i || owner_[j] != j) {
            continue;
        }
        const Text& path = list.path(j);
        if (insideByCaseKey(path, folder, list.pathStyle()) &&
            (path.compare(0, folder.size(), folder) == 0 || !fileSystem.exists(path))) {
            return true;
        }
    }
    return false;
}

bool ItemPlaces::claimedByOther(const EntryList& list, std::size_t i, TextView target,
                                std::size_t key, FileSystem& fileSystem) const {
    const bool claimed = anyClaim(key, [&](std::size_t j) {
        const Text& path = list.path(j);
        return j != i &&
               (sameText(path, target) || (sameCaseKey(path, target) && !fileSystem.exists(path)));
    });
    return claimed || (folders_.count(key) != 0 && folderHoldsClaim(list, i, target, fileSystem));
}

void ItemPlaces::moveTo(EntryList& list, std::size_t i, Text to, std::size_t toKey,
                        std::vector<bool>& changed) {
    const auto inside = contents_.find(i);
    const Text from = inside == contents_.end() ? Text() : list.path(i);
    release(i);
    list.setPathOnly(i, std::move(to));
    insertSlot(toKey, i);
    changed[i] = true;
    if (inside == contents_.end()) {
        return;
    }
    const Text& now = list.path(i);
    for (const std::size_t e : inside->second) {
        const Text& path = list.path(e);
        if (path.compare(0, from.size(), from) != 0) {
            continue;  // every earlier move of the folder took it along, so not reached
        }
        release(e);
        list.setPathOnly(e, now + path.substr(from.size()));
        claim(list, e);
        noteFolders(list.path(e), list.pathStyle());
        changed[e] = true;
    }
}

}  // namespace numora
