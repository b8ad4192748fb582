#include "core/item_places.h"

#include <algorithm>
#include <cstdint>

#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/path_subtree.h"

namespace numora {
namespace {

// Folds one unit to exactly one unit, so lengths and offsets stay the same. The key is coarse:
// 0x102 and 0x17E are different letters, yet both give 0x100. Equal keys therefore mean only that
// two names may be the same.
char16_t caseKeyUnit(char16_t c) {
    if (c < 0x80) {
        return asciiLower(c);
    }
    // 0xD7 is the multiplication sign and 0x3A2 holds no letter; adding 0x20 would turn them into
    // the division sign and the final sigma.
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
        // Has to be decided before the range test below, which also covers 0x17F.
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

}  // namespace

// Texts with equal case keys hash alike, and so do identical texts, which lets one table serve
// both exact and case-blind lookups.
std::size_t caseKeyHash(TextView text) {
    return static_cast<std::size_t>(hashUnits(text, caseKeyUnit));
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

// Room for each entry's claim and about one move each, so that the table does not grow during
// a run.
ItemPlaces::ItemPlaces(const EntryList& list) : owner_(list.size()), claims_(2 * list.size()) {
    const PathStyle style = list.pathStyle();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t hash = caseKeyHash(list.path(i));
        const std::uint32_t earlier =
            claims_.findOrInsert(hash, static_cast<std::uint32_t>(i),
                                 [&](std::uint32_t j) { return list.path(j) == list.path(i); });
        owner_[i] = earlier == OpenTable::kNone ? i : earlier;
    }

    // The listed folders that hold each owner (found once per folder), and every folder that
    // holds a listed path.
    contents_.index(
        list.size(), style,
        [&](std::size_t i) { return owner_[i] == i ? TextView(list.path(i)) : TextView(); },
        [&](TextView path) {
            const std::uint32_t found = claims_.find(
                caseKeyHash(path), [&](std::uint32_t j) { return list.path(j) == path; });
            return found == OpenTable::kNone ? kNone : std::size_t{found};
        },
        [&](TextView folder) { folders_.insert(caseKeyHash(folder)); });
}

void ItemPlaces::claim(const EntryList& list, std::size_t i) {
    claim(i, caseKeyHash(list.path(i)));
}

void ItemPlaces::claim(std::size_t i, std::uint64_t hash) {
    claims_.insert(hash, static_cast<std::uint32_t>(i));
}

// Stops at the first folder already noted, since its enclosing folders were noted along with it.
void ItemPlaces::noteFolders(TextView path, PathStyle style) {
    for (TextView folder = enclosingFolder(path, style);
         !folder.empty() && folders_.insert(caseKeyHash(folder)).second;
         folder = enclosingFolder(folder, style)) {
    }
}

// Goes through the whole list, so claimedByOther calls it only when folders_ has the target's
// hash. A path whose folder part differs in case counts only if nothing exists at it.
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

// `key` must be caseKeyHash(target). An identical path of another entry always blocks the target;
// one that matches only by case key blocks it when nothing exists there.
bool ItemPlaces::claimedByOther(const EntryList& list, std::size_t i, TextView target,
                                std::size_t key, FileSystem& fileSystem) const {
    const bool claimed = claims_.any(key, [&](std::size_t j) {
        const Text& path = list.path(j);
        return j != i &&
               (sameText(path, target) || (sameCaseKey(path, target) && !fileSystem.exists(path)));
    });
    return claimed || (folders_.count(key) != 0 && folderHoldsClaim(list, i, target, fileSystem));
}

Text ItemPlaces::moveAlone(EntryList& list, std::size_t i, Text to, std::size_t toKey,
                           std::vector<bool>& changed) {
    Text from = list.setPathOnly(i, std::move(to));
    claim(i, toKey);
    changed[i] = true;
    return from;
}

void ItemPlaces::moveTo(EntryList& list, std::size_t i, Text to, std::size_t toKey,
                        std::vector<bool>& changed) {
    const std::vector<std::size_t>* contents = contents_.of(i);
    const Text from = contents == nullptr ? Text() : list.path(i);
    list.setPathOnly(i, std::move(to));
    claim(i, toKey);
    changed[i] = true;
    if (contents == nullptr) {
        return;
    }
    const Text& now = list.path(i);
    for (const std::size_t e : *contents) {
        const Text& path = list.path(e);
        if (!inside(path, from, list.pathStyle())) {
            continue;  // every earlier move of the folder took it along, so not reached
        }
        list.setPathOnly(e, rebased(path, from, now));
        claim(list, e);
        noteFolders(list.path(e), list.pathStyle());
        changed[e] = true;
    }
}

}  // namespace numora
