#include "core/same_name_index.h"

#include <algorithm>
#include <functional>

#include "core/name_rules.h"

namespace numora {

std::size_t SameNameIndex::KeyHash::operator()(const Key& key) const {
    const std::size_t h = std::hash<Text>{}(key.foldedStem);
    return h ^ (std::size_t{key.folder} * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

SameNameIndex::FolderId SameNameIndex::folderOf(TextView path) {
    Text folded = asciiLower(directoryPart(path, style_));
    const auto next = static_cast<FolderId>(folders_.size());
    return folders_.try_emplace(std::move(folded), next).first->second;
}

void SameNameIndex::add(FolderId folder, TextView newName, std::size_t row) {
    const TextView stem = newName.substr(0, newName.size() - extensionPart(newName, style_).size());
    const auto at = static_cast<std::uint32_t>(row);
    auto [it, inserted] = names_.try_emplace(Key{folder, asciiLower(stem)}, Rows{at, {}});
    if (!inserted) {
        it->second.more.push_back(at);
    }
}

std::optional<std::size_t> SameNameIndex::firstClash(FolderId folder, TextView name,
                                                     std::size_t from) const {
    const auto it = names_.find(Key{folder, asciiLower(name)});
    if (it == names_.end()) {
        return std::nullopt;
    }
    const Rows& rows = it->second;
    if (rows.first >= from) {
        return rows.first;
    }
    const auto later = std::lower_bound(rows.more.begin(), rows.more.end(), from);
    if (later == rows.more.end()) {
        return std::nullopt;
    }
    return *later;
}

void SameNameIndex::AvoidSameName(FolderId folder, Text& name) {
    const Text candidate = name;
    ChainEnd& chain =
        chains_.try_emplace(Key{folder, asciiLower(candidate)}, ChainEnd{1, 0}).first->second;
    if (chain.nextSuffix > 1) {
        name = candidate + u'_' + decimalText(chain.nextSuffix - 1);
    }
    while (const auto row = firstClash(folder, name, chain.from)) {
        // The suffix is always the last low line, so cutting it back leaves the candidate.
        name = candidate + u'_' + decimalText(chain.nextSuffix);
        ++chain.nextSuffix;
        chain.from = *row + 1;
    }
}

}  // namespace numora
