#include "core/same_name_index.h"

#include <algorithm>

#include "core/name_rules.h"
#include "core/path_parts.h"

namespace numora {

// Every filed row is one of the list's: the table never grows.
SameNameIndex::SameNameIndex(const EntryList& list) : list_(list), table_(list.size()) {
    rowFolders_.resize(list.size());
}

std::uint64_t SameNameIndex::hashOf(FolderId folder, TextView name) {
    return hashUnits(
        name, [](char16_t c) { return asciiLower(c); },
        std::uint64_t{folder} * 0x9E3779B97F4A7C15ull);
}

// The new name of `row` less its extension part.
TextView SameNameIndex::stemOf(std::size_t row) const {
    const TextView name = list_.newName(row);
    return name.substr(0, name.size() - extensionLength(name, list_.pathStyle()));
}

std::uint32_t SameNameIndex::firstRowOf(FolderId folder, TextView name) const {
    return table_.find(hashOf(folder, name), [&](std::uint32_t row) {
        return rowFolders_[row] == folder && sameTextAsciiNoCase(stemOf(row), name);
    });
}

SameNameIndex::FolderId SameNameIndex::folderIdOf(std::size_t row) {
    const TextView path = list_.path(row);
    const TextView prefix = folderWithSeparator(path, list_.pathStyle());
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
    const auto at = static_cast<std::uint32_t>(row);
    rowFolders_[row] = folder;
    const std::uint32_t first =
        table_.findOrInsert(hashOf(folder, stem), at, [&](std::uint32_t filed) {
            return rowFolders_[filed] == folder && sameTextAsciiNoCase(stemOf(filed), stem);
        });
    if (first != OpenTable::kNone) {
        extras_[first].more.push_back(at);
    }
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
    const std::uint32_t startRow = firstRowOf(folder, name);
    if (startRow == OpenTable::kNone) {
        return;  // no earlier entry holds the candidate: the common case
    }
    const Text candidate = name;
    Extra& chain = extras_[startRow];
    std::uint32_t n = chain.chainSuffix;
    std::size_t from = chain.chainFrom;
    if (n > 1) {
        name = candidate + u'_' + decimalText(n - 1);
    }
    // Resuming, the chain goes on with the lookup that found nothing last time. Nothing is
    // filed while it runs, so `chain` and the table stay as they are.
    std::uint32_t first = n > 1 ? firstRowOf(folder, name) : startRow;
    while (first != OpenTable::kNone) {
        const auto row = firstRowFrom(first, from);
        if (!row) {
            break;
        }
        // The suffix is always the last low line, so cutting it back leaves the candidate.
        name = candidate + u'_' + decimalText(n);
        ++n;
        from = *row + 1;
        first = firstRowOf(folder, name);
    }
    chain.chainSuffix = n;
    chain.chainFrom = static_cast<std::uint32_t>(from);
}

}  // namespace numora
