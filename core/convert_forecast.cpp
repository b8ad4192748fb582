#include "core/convert_forecast.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "core/convert.h"
#include "core/convert_marks.h"
#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/item_places.h"
#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/path_subtree.h"

namespace numora {
namespace {

using KeyedEntry = std::pair<std::uint64_t, std::uint32_t>;

// The entries with `key`, from a sorted index.
template <typename Visit>
void forEachWithKey(const std::vector<KeyedEntry>& index, std::uint64_t key, Visit visit) {
    auto at = std::lower_bound(index.begin(), index.end(), KeyedEntry{key, 0});
    for (; at != index.end() && at->first == key; ++at) {
        visit(at->second);
    }
}

// The disk as Convert would change it, made of looks at the real one. Each path Convert asks
// about is a slot holding what is there now and the real path it came from (its origin). A
// slot not yet made is found through its nearest made ancestor: inside a folder the copy has
// moved, a path stands for the same path inside the folder's origin. Names that the folder's
// file system takes for one share a slot.
class DiskCopy final : public LooksAtNoItem<MovesMadeWhenAsked<>> {
public:
    DiskCopy(DiskLook& look, PathStyle style, const CaseMapper& caseMapper)
        : look_(look), style_(style), caseMapper_(caseMapper) {}

    bool exists(TextView path) override { return slot(path).now == DiskLook::Occupant::Item; }

    bool moveNoReplace(TextView from, TextView to) override {
        if (const int refusal =
                look_.nameRefusal(directoryPrefix(to, style_), fileNamePart(to, style_))) {
            error_ = refusal;
            return false;
        }
        const Text fromKey = keyOf(from);
        const Text toKey = keyOf(to);
        Slot source = slot(from);
        if (source.now == DiskLook::Occupant::None) {
            error_ = ENOENT;
            return false;
        }
        // A name that differs from the item's own in case alone shares its slot: taken.
        if (slot(to).now != DiskLook::Occupant::None) {
            error_ = EEXIST;
            return false;
        }
        // The slots inside a moved folder move with it.
        std::vector<std::pair<Text, Slot>> moved;
        for (auto at = slots_.upper_bound(fromKey);
             at != slots_.end() && at->first.starts_with(fromKey);) {
            if (inside(at->first, fromKey, style_)) {
                moved.emplace_back(rebased(at->first, fromKey, toKey), at->second);
                at = slots_.erase(at);
            } else {
                ++at;
            }
        }
        for (auto& [key, moving] : moved) {
            slots_[key] = moving;
        }
        Slot& target = slots_[toKey];
        target.now = source.now;
        target.origin = source.origin;
        Slot& left = slots_[fromKey];
        left.now = DiskLook::Occupant::None;
        left.origin.clear();
        return true;
    }

    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return error_; }

    // Whether the name was taken, before any move, by something no listed path names.
    bool heldOutside(TextView path, const std::set<Text>& listedKeys) {
        const Slot& held = slot(path);
        return held.before != DiskLook::Occupant::None && listedKeys.count(keyOf(path)) == 0;
    }

    Text keyOf(TextView path) {
        const Text folder = directoryPrefix(path, style_);
        auto ignores = ignoresCase_.find(folder);
        if (ignores == ignoresCase_.end()) {
            ignores = ignoresCase_.emplace(folder, look_.ignoresCase(folder)).first;
        }
        Text key(path);
        if (ignores->second) {
            for (char16_t& c : key) {
                c = caseMapper_.toUpper(c);
            }
        }
        return key;
    }

private:
    struct Slot {
        DiskLook::Occupant before = DiskLook::Occupant::None;
        DiskLook::Occupant now = DiskLook::Occupant::None;
        Text origin;  // the real path of what is there now
    };

    Slot& slot(TextView path) {
        Text key = keyOf(path);
        if (auto found = slots_.find(key); found != slots_.end()) {
            return found->second;
        }
        // The nearest ancestor the copy knows tells where the path really is.
        Text origin(path);
        for (TextView folder = path;;) {
            folder = enclosingFolder(folder, style_);
            if (folder.empty()) {
                break;
            }
            const auto known = slots_.find(keyOf(folder));
            if (known != slots_.end()) {
                if (known->second.now == DiskLook::Occupant::None) {
                    origin.clear();
                } else {
                    origin = rebased(path, folder, known->second.origin);
                }
                break;
            }
        }
        Slot made;
        if (!origin.empty()) {
            made.now = look_.occupant(origin);
            made.origin = origin;
        }
        made.before = made.now;
        return slots_.emplace(std::move(key), std::move(made)).first->second;
    }

    DiskLook& look_;
    PathStyle style_;
    const CaseMapper& caseMapper_;
    std::map<Text, Slot> slots_;
    std::map<Text, bool> ignoresCase_;
    int error_ = 0;
};

}  // namespace

NewNames::NewNames(const EntryList& list) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        units += list.newName(i).size();
    }
    reserve(list.size(), units);
    for (std::size_t i = 0; i < list.size(); ++i) {
        push_back(list.newName(i));
    }
}

NewNames::NewNames(const std::vector<Text>& names) {
    std::size_t units = 0;
    for (const Text& name : names) {
        units += name.size();
    }
    reserve(names.size(), units);
    for (const Text& name : names) {
        push_back(name);
    }
}

void NewNames::reserve(std::size_t count, std::size_t units) {
    all_.reserve(units);
    ends_.reserve(count);
}

void NewNames::push_back(TextView name) {
    all_ += name;
    ends_.push_back(all_.size());
}

ConvertForecast::ConvertForecast(std::shared_ptr<const std::vector<Text>> paths, NewNames newNames,
                                 PathStyle style, const CaseMapper& caseMapper)
    : sharedPaths_(std::move(paths)),
      paths_(*sharedPaths_),
      newNames_(std::move(newNames)),
      style_(style),
      caseMapper_(caseMapper),
      known_(paths_.size()) {
    buildIndex();
}

ConvertForecast::ConvertForecast(std::vector<Text> paths, const std::vector<Text>& newNames,
                                 PathStyle style, const CaseMapper& caseMapper)
    : ConvertForecast(std::make_shared<const std::vector<Text>>(std::move(paths)),
                      NewNames(newNames), style, caseMapper) {}

// Keys are the coarse case key of the whole path, as Convert's own record of claims keys
// them: on a file system that heeds case a group is merely larger.
std::uint64_t ConvertForecast::nameKey(TextView folder, TextView name) {
    folded_.assign(folder);
    folded_ += name;
    return caseKeyHash(folded_);
}

// Every entry's own keys (its path, target and parking name) go into the index; of the
// folders above its path, those whose key some entry has as its own.
void ConvertForecast::buildIndex() {
    const std::size_t n = paths_.size();
    own_.reserve(3 * n);
    entryKeys_.reserve(n);
    Text parking;
    for (std::size_t i = 0; i < n; ++i) {
        const TextView path = paths_[i];
        const TextView folder = folderWithSeparator(path, style_);
        const auto entry = static_cast<std::uint32_t>(i);
        parking.assign(newNames_[i]);
        parking += kParkingSuffix;
        const std::array<std::uint64_t, 3> keys{caseKeyHash(path), nameKey(folder, newNames_[i]),
                                                nameKey(folder, parking)};
        for (const std::uint64_t key : keys) {
            own_.emplace_back(key, entry);
        }
        entryKeys_.push_back(keys);
    }
    std::sort(own_.begin(), own_.end());
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::uint64_t key : folderKeys(i)) {
            if (std::binary_search(
                    own_.begin(), own_.end(), KeyedEntry{key, 0},
                    [](const KeyedEntry& a, const KeyedEntry& b) { return a.first < b.first; })) {
                inside_.emplace_back(key, static_cast<std::uint32_t>(i));
            }
        }
    }
    std::sort(inside_.begin(), inside_.end());
}

// The keys of the folders above entry i's path.
std::vector<std::uint64_t> ConvertForecast::folderKeys(std::size_t i) const {
    std::vector<std::uint64_t> keys;
    TextView folder = paths_[i];
    for (;;) {
        folder = enclosingFolder(folder, style_);
        if (folder.empty()) {
            return keys;
        }
        keys.push_back(caseKeyHash(folder));
    }
}

// Entry i and every entry that shares a name with one already in its group, or lies inside
// a folder that one of them names, or names a folder that one of them lies in; in list order.
std::vector<std::size_t> ConvertForecast::groupOf(std::size_t i) const {
    std::vector<std::size_t> group{i};
    std::set<std::size_t> seen{i};
    auto join = [&](std::uint32_t e) {
        if (seen.insert(e).second) {
            group.push_back(e);
        }
    };
    std::set<std::uint64_t> ownDone;
    std::set<std::uint64_t> folderDone;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const std::size_t e = group[k];
        for (const std::uint64_t key : entryKeys_[e]) {
            if (ownDone.insert(key).second) {
                forEachWithKey(own_, key, join);
                forEachWithKey(inside_, key, join);
            }
        }
        for (const std::uint64_t key : folderKeys(e)) {
            if (folderDone.insert(key).second) {
                forEachWithKey(own_, key, join);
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
        list.setNewName(k, Text(newNames_[group[k]]));
    }
    DiskCopy disk(look, style_, caseMapper_);
    std::set<Text> listedKeys;
    for (std::size_t e : group) {
        listedKeys.insert(disk.keyOf(paths_[e]));
    }
    const ConvertResult result = convertEntries(list, disk);
    for (std::size_t k = 0; k < group.size(); ++k) {
        EntryMark mark = markOf(result, k, list);
        if (mark.kind == MarkKind::Parked) {
            Text target = directoryPrefix(paths_[group[k]], style_);
            target += newNames_[group[k]];
            mark.heldOutside = disk.heldOutside(target, listedKeys);
        }
        known_[group[k]] = mark;
    }
}

EntryMark ConvertForecast::forecast(std::size_t i, DiskLook& look) {
    if (!known_[i]) {
        runGroup(groupOf(i), look);
    }
    return *known_[i];
}

}  // namespace numora
