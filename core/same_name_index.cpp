#include "core/same_name_index.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "core/name_rules.h"

namespace numora {

SameNameIndex::SameNameIndex(const EntryList& list) : list_(list) {
    // At most half full, and a power of two so that a hash picks its slot with a mask.
    slots_.resize(std::bit_ceil(std::max<std::size_t>(16, 2 * list.size())));
}

std::uint64_t SameNameIndex::hashOf(FolderId folder, TextView name) {
    std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a over the folded code units
    for (const char16_t c : name) {
        h = (h ^ asciiLower(c)) * 0x100000001B3ull;
    }
    h ^= std::uint64_t{folder} * 0x9E3779B97F4A7C15ull;
    h ^= h >> 33;  // spread the high bits into the ones the mask keeps
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

TextView SameNameIndex::stemOf(const Slot& slot) const {
    return TextView(list_.newName(slot.row)).substr(0, slot.stemLength);
}

const SameNameIndex::Slot* SameNameIndex::find(FolderId folder, TextView name,
                                               std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.row == kNone) {
            return nullptr;
        }
        if (slot.hash == hash && slot.folder == folder && slot.stemLength == name.size() &&
            sameTextAsciiNoCase(stemOf(slot), name)) {
            return &slot;
        }
    }
}

SameNameIndex::Slot* SameNameIndex::find(FolderId folder, TextView name, std::uint64_t hash) {
    return const_cast<Slot*>(std::as_const(*this).find(folder, name, hash));
}

SameNameIndex::FolderId SameNameIndex::folderOf(std::size_t row) {
    const TextView path = list_.path(row);
    const TextView prefix = path.substr(0, lastSeparatorPosition(path, list_.pathStyle()));
    // The directory part follows from the prefix alone.
    if (haveLast_ && prefix == lastPrefix_) {
        return lastFolder_;
    }
    const auto next = static_cast<FolderId>(folders_.size());
    lastFolder_ = folders_.try_emplace(asciiLower(directoryPart(path, list_.pathStyle())), next)
                      .first->second;
    lastPrefix_ = prefix;
    haveLast_ = true;
    return lastFolder_;
}

void SameNameIndex::add(FolderId folder, std::size_t row) {
    const Text& newName = list_.newName(row);
    const std::size_t stemLength =
        newName.size() - extensionPart(newName, list_.pathStyle()).size();
    const TextView stem = TextView(newName).substr(0, stemLength);
    const std::uint64_t hash = hashOf(folder, stem);
    const auto at = static_cast<std::uint32_t>(row);
    if (Slot* slot = find(folder, stem, hash)) {
        if (slot->more == kNone) {
            slot->more = static_cast<std::uint32_t>(overflow_.size());
            overflow_.emplace_back();
        }
        overflow_[slot->more].push_back(at);
        return;
    }
    if (2 * (used_ + 1) > slots_.size()) {
        grow();
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t pos = hash & mask;
    while (slots_[pos].row != kNone) {
        pos = (pos + 1) & mask;
    }
    Slot& slot = slots_[pos];
    slot.hash = hash;
    slot.row = at;
    slot.folder = folder;
    slot.stemLength = static_cast<std::uint32_t>(stemLength);
    ++used_;
}

void SameNameIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.row == kNone) {
            continue;
        }
        std::size_t pos = slot.hash & mask;
        while (slots_[pos].row != kNone) {
            pos = (pos + 1) & mask;
        }
        slots_[pos] = slot;
    }
}

std::optional<std::size_t> SameNameIndex::firstRowFrom(const Slot& slot, std::size_t from) const {
    if (slot.row >= from) {
        return slot.row;
    }
    if (slot.more == kNone) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t>& later = overflow_[slot.more];
    const auto it = std::lower_bound(later.begin(), later.end(), from);
    if (it == later.end()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<std::size_t> SameNameIndex::firstClash(FolderId folder, TextView name,
                                                     std::size_t from) const {
    const Slot* slot = find(folder, name, hashOf(folder, name));
    return slot ? firstRowFrom(*slot, from) : std::nullopt;
}

void SameNameIndex::AvoidSameName(FolderId folder, Text& name) {
    Slot* start = find(folder, name, hashOf(folder, name));
    if (start == nullptr) {
        return;  // no earlier entry holds the candidate: the common case
    }
    const Text candidate = name;
    std::uint32_t n = start->chainSuffix;
    std::size_t from = start->chainFrom;
    if (n > 1) {
        name = candidate + u'_' + decimalText(n - 1);
    }
    // Resuming, the chain goes on with the lookup that found nothing last time.
    const Slot* slot = n > 1 ? find(folder, name, hashOf(folder, name)) : start;
    while (slot != nullptr) {
        const auto row = firstRowFrom(*slot, from);
        if (!row) {
            break;
        }
        // The suffix is always the last low line, so cutting it back leaves the candidate.
        name = candidate + u'_' + decimalText(n);
        ++n;
        from = *row + 1;
        slot = find(folder, name, hashOf(folder, name));
    }
    start->chainSuffix = n;
    start->chainFrom = static_cast<std::uint32_t>(from);
}

}  // namespace numora
