#include "core/convert_forecast.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <set>

#include "core/convert.h"
#include "core/convert_marks.h"
#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/name_rules.h"

namespace numora {
namespace {

constexpr TextView kParkingSuffix = u".faultname";

std::uint64_t hashText(TextView text) {
    return std::hash<TextView>{}(text);
}

std::uint64_t combine(std::uint64_t a, std::uint64_t b) {
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

// The disk as Convert would change it, made of looks at the real one. Every name is a slot;
// on a file system that ignores case, names that differ in case alone share one slot. A slot
// is looked at once, when Convert first asks about it; moves then change the copy alone.
class DiskCopy final : public FileSystem {
public:
    DiskCopy(DiskLook& look, PathStyle style, const CaseMapper& caseMapper)
        : look_(look), style_(style), caseMapper_(caseMapper) {}

    bool exists(TextView path) override { return slot(path).now == DiskLook::Occupant::Item; }

    bool moveNoReplace(TextView from, TextView to) override {
        const Text folder = directoryPrefix(to, style_);
        if (const int refusal = look_.nameRefusal(folder, fileNamePart(to, style_))) {
            error_ = refusal;
            return false;
        }
        Slot& source = slot(from);
        if (source.now == DiskLook::Occupant::None) {
            error_ = ENOENT;
            return false;
        }
        Slot& target = slot(to);
        // A name that differs from the item's own in case alone is its own slot: taken.
        if (target.now != DiskLook::Occupant::None) {
            error_ = EEXIST;
            return false;
        }
        target.now = source.now;
        source.now = DiskLook::Occupant::None;
        return true;
    }

    int lastMoveError() const override { return error_; }

    // Whether the name was taken, before any move, by something no listed path names.
    bool heldOutside(TextView path, const std::set<Text>& listedKeys) {
        const Text key = keyOf(path);
        return slot(path).before != DiskLook::Occupant::None && listedKeys.count(key) == 0;
    }

    Text keyOf(TextView path) {
        const Text folder = directoryPrefix(path, style_);
        Text key = folder;
        const TextView name = path.substr(folder.size());
        auto ignores = ignoresCase_.find(folder);
        if (ignores == ignoresCase_.end()) {
            ignores = ignoresCase_.emplace(folder, look_.ignoresCase(folder)).first;
        }
        if (ignores->second) {
            for (char16_t c : name) {
                key += caseMapper_.toUpper(c);
            }
        } else {
            key += name;
        }
        return key;
    }

private:
    struct Slot {
        DiskLook::Occupant before;
        DiskLook::Occupant now;
    };

    Slot& slot(TextView path) {
        Text key = keyOf(path);
        auto found = slots_.find(key);
        if (found == slots_.end()) {
            const DiskLook::Occupant occupant = look_.occupant(path);
            found = slots_.emplace(std::move(key), Slot{occupant, occupant}).first;
        }
        return found->second;
    }

    DiskLook& look_;
    PathStyle style_;
    const CaseMapper& caseMapper_;
    std::map<Text, Slot> slots_;
    std::map<Text, bool> ignoresCase_;
    int error_ = 0;
};

}  // namespace

ConvertForecast::ConvertForecast(std::vector<Text> paths, std::vector<Text> newNames,
                                 PathStyle style, const CaseMapper& caseMapper)
    : paths_(std::move(paths)),
      newNames_(std::move(newNames)),
      style_(style),
      caseMapper_(caseMapper),
      known_(paths_.size()) {
    buildIndex();
}

// Keys fold case always: on a file system that heeds case the group is merely larger.
std::uint64_t ConvertForecast::nameKey(std::uint64_t folderHash, TextView name) {
    folded_.assign(name);
    for (char16_t& c : folded_) {
        c = c < 0x80 ? (c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c) : caseMapper_.toUpper(c);
    }
    return combine(folderHash, hashText(folded_));
}

void ConvertForecast::buildIndex() {
    const std::size_t n = paths_.size();
    names_.reserve(3 * n);
    pathHashes_.reserve(n);
    entryKeys_.reserve(n);
    Text parking;
    for (std::size_t i = 0; i < n; ++i) {
        const TextView path = paths_[i];
        const std::size_t nameAt = lastSeparatorPosition(path, style_);
        const std::uint64_t folder = hashText(path.substr(0, nameAt));
        const auto entry = static_cast<std::uint32_t>(i);
        parking.assign(newNames_[i]);
        parking += kParkingSuffix;
        const std::array<std::uint64_t, 3> keys{nameKey(folder, path.substr(nameAt)),
                                                nameKey(folder, newNames_[i]),
                                                nameKey(folder, parking)};
        for (const std::uint64_t key : keys) {
            names_.emplace_back(key, entry);
        }
        entryKeys_.push_back(keys);
        pathHashes_.emplace_back(hashText(path), entry);
    }
    std::sort(names_.begin(), names_.end());
    std::sort(pathHashes_.begin(), pathHashes_.end());
}

// Entry i and every entry that shares a name with one already in its group, in list order.
std::vector<std::size_t> ConvertForecast::groupOf(std::size_t i) const {
    std::vector<std::size_t> group{i};
    std::set<std::size_t> seen{i};
    std::set<std::uint64_t> keysDone;
    for (std::size_t k = 0; k < group.size(); ++k) {
        for (const std::uint64_t key : entryKeys_[group[k]]) {
            if (!keysDone.insert(key).second) {
                continue;
            }
            auto at = std::lower_bound(names_.begin(), names_.end(),
                                       std::pair<std::uint64_t, std::uint32_t>{key, 0});
            for (; at != names_.end() && at->first == key; ++at) {
                if (seen.insert(at->second).second) {
                    group.push_back(at->second);
                }
            }
        }
    }
    std::sort(group.begin(), group.end());
    return group;
}

// Convert over the group alone, against a copy of the disk.
void ConvertForecast::runGroup(const std::vector<std::size_t>& group, DiskLook& look) {
    EntryList list(style_);
    for (std::size_t e : group) {
        list.appendPath(paths_[e]);
    }
    list.AddListItems(0);
    for (std::size_t k = 0; k < group.size(); ++k) {
        list.setNewName(k, newNames_[group[k]]);
    }
    DiskCopy disk(look, style_, caseMapper_);
    std::set<Text> listedKeys;
    for (std::size_t e : group) {
        listedKeys.insert(disk.keyOf(paths_[e]));
    }
    const ConvertResult result = convertEntries(list, disk);
    for (std::size_t k = 0; k < group.size(); ++k) {
        const EntryOutcome outcome = result.outcomes[k];
        Answer answer{markOf(outcome, result.refusals[k]),
                      outcome == EntryOutcome::Renamed || outcome == EntryOutcome::Parked};
        if (outcome == EntryOutcome::Parked) {
            Text target = directoryPrefix(paths_[group[k]], style_);
            target += newNames_[group[k]];
            answer.mark.heldOutside = disk.heldOutside(target, listedKeys);
        }
        known_[group[k]] = answer;
    }
}

// Whether a folder above the entry's item is itself listed above it and will be renamed.
bool ConvertForecast::insideMovedFolder(std::size_t i, DiskLook& look) {
    TextView path = paths_[i];
    for (;;) {
        const std::size_t at = lastSeparatorPosition(path, style_);
        if (at <= 1) {
            return false;
        }
        path = path.substr(0, at - 1);
        const std::uint64_t hash = hashText(path);
        auto found = std::lower_bound(pathHashes_.begin(), pathHashes_.end(),
                                      std::pair<std::uint64_t, std::uint32_t>{hash, 0});
        for (; found != pathHashes_.end() && found->first == hash; ++found) {
            const std::size_t j = found->second;
            if (j < i && paths_[j] == path) {
                forecast(j, look);
                if (known_[j]->moves && !insideMovedFolder(j, look)) {
                    return true;
                }
            }
        }
    }
}

EntryMark ConvertForecast::forecast(std::size_t i, DiskLook& look) {
    if (!known_[i]) {
        runGroup(groupOf(i), look);
    }
    if (insideMovedFolder(i, look)) {
        return {MarkKind::Missing};
    }
    return known_[i]->mark;
}

}  // namespace numora
