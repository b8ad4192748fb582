#include "core/same_name_index.h"

#include <algorithm>
#include <bit>

#include "core/name_rules.h"

namespace numora {

SameNameIndex::SameNameIndex(const EntryList& list) : list_(list) {
    // Every filed row is one of the list's, so the table is never more than half full; a
    // power of two lets a hash pick its slot with a mask.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * list.size()));
    slots_.resize(size);
    rowFolders_.resize(list.size());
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

// The new name of `row` less its extension part.
TextView SameNameIndex::stemOf(std::size_t row) const {
    const TextView name = list_.newName(row);
    return name.substr(0, name.size() - extensionLength(name, list_.pathStyle()));
}

// The slot holding the key, or else the empty slot where it would go.
std::size_t SameNameIndex::probe(FolderId folder, TextView name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == 0) {
            return at;
        }
        if (slot.tag == tag && rowFolders_[slot.row] == folder &&
            sameTextAsciiNoCase(stemOf(slot.row), name)) {
            return at;
        }
    }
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
    const TextView stem = stemOf(row);
    const std::uint64_t hash = hashOf(folder, stem);
    const auto at = static_cast<std::uint32_t>(row);
    rowFolders_[row] = folder;
    const std::size_t pos = probe(folder, stem, hash);
    if (slots_[pos].tag != 0) {
        extras_[slots_[pos].row].more.push_back(at);
        return;
    }
    slots_[pos] = Slot{tagOf(hash), at};
}

std::optional<std::size_t> SameNameIndex::firstRowFrom(std::uint32_t firstRow,
                                                       std::size_t from) const {
    if (firstRow >= from) {
        return firstRow;
    }
    const auto extra = extras_.find(firstRow);
    if (extra == extras_.end()) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t>& later = extra->second.more;
    const auto it = std::lower_bound(later.begin(), later.end(), from);
    if (it == later.end()) {
        return std::nullopt;
    }
    return *it;
}

void SameNameIndex::AvoidSameName(FolderId folder, Text& name) {
    const std::size_t startAt = probe(folder, name, hashOf(folder, name));
    if (slots_[startAt].tag == 0) {
        return;  // no earlier entry holds the candidate: the common case
    }
    const Text candidate = name;
    Extra& chain = extras_[slots_[startAt].row];
    std::uint32_t n = chain.chainSuffix;
    std::size_t from = chain.chainFrom;
    if (n > 1) {
        name = candidate + u'_' + decimalText(n - 1);
    }
    // Resuming, the chain goes on with the lookup that found nothing last time. Nothing is
    // filed while it runs, so `chain` and the slots stay where they are.
    std::size_t at = n > 1 ? probe(folder, name, hashOf(folder, name)) : startAt;
    while (slots_[at].tag != 0) {
        const auto row = firstRowFrom(slots_[at].row, from);
        if (!row) {
            break;
        }
        // The suffix is always the last low line, so cutting it back leaves the candidate.
        name = candidate + u'_' + decimalText(n);
        ++n;
        from = *row + 1;
        at = probe(folder, name, hashOf(folder, name));
    }
    chain.chainSuffix = n;
    chain.chainFrom = static_cast<std::uint32_t>(from);
}

}  // namespace numora
