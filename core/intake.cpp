#include "core/intake.h"

#include <algorithm>
#include <functional>

#include "core/name_rules.h"

namespace numora {

namespace {

// Rows for the paths appended since `rowsBefore`, announced through the hooks.
IntakeResult addRows(EntryList& list, std::size_t rowsBefore, const RowHooks& hooks) {
    const IntakeResult result{rowsBefore, list.pathCount()};
    if (result.rowsAfter == result.rowsBefore) {
        return result;
    }
    const RowRange added{result.rowsBefore, result.rowsAfter - 1};
    if (hooks.before) {
        hooks.before(added);
    }
    list.AddListItems(rowsBefore);
    if (hooks.after) {
        hooks.after(added);
    }
    return result;
}

}  // namespace

void sortIntoIntakeOrder(std::vector<Text>& batch, const Collator& collator) {
    const std::vector<std::size_t> order =
        collator.stableOrder(std::vector<TextView>(batch.begin(), batch.end()));
    std::vector<Text> sorted;
    sorted.reserve(batch.size());
    for (std::size_t from : order) {
        sorted.push_back(std::move(batch[from]));
    }
    batch = std::move(sorted);
}

ListedPaths::ListedPaths(const EntryList& list, std::size_t toAdd) : style_(list.pathStyle()) {
    const std::size_t expected = list.pathCount() + toAdd;
    std::size_t capacity = 16;
    while (capacity < 2 * expected) {
        capacity *= 2;
    }
    slots_.assign(capacity, 0);
    keys_.reserve(expected);
    hashes_.reserve(expected);
    for (std::size_t i = 0; i < list.pathCount(); ++i) {
        insert(key(list.path(i)));
    }
}

TextView ListedPaths::key(TextView path) {
    if (style_ == PathStyle::Posix) {
        return path;
    }
    return lowered_.emplace_back(asciiLower(path));
}

bool ListedPaths::contains(TextView key) const {
    const std::size_t hash = std::hash<TextView>{}(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = hash & mask; slots_[k] != 0; k = (k + 1) & mask) {
        const std::size_t at = slots_[k] - 1;
        if (hashes_[at] == hash && keys_[at] == key) {
            return true;
        }
    }
    return false;
}

void ListedPaths::insert(TextView key) {
    if (2 * (keys_.size() + 1) > slots_.size()) {
        slots_.assign(slots_.size() * 2, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = 0; at < keys_.size(); ++at) {
            std::size_t k = hashes_[at] & mask;
            while (slots_[k] != 0) {
                k = (k + 1) & mask;
            }
            slots_[k] = static_cast<std::uint32_t>(at + 1);
        }
    }
    const std::size_t hash = std::hash<TextView>{}(key);
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = hash & mask;
    while (slots_[k] != 0) {
        k = (k + 1) & mask;
    }
    keys_.push_back(key);
    hashes_.push_back(hash);
    slots_[k] = static_cast<std::uint32_t>(keys_.size());
}

bool ListedPaths::IsNewFile(TextView path) const {
    if (style_ == PathStyle::Posix) {
        return !contains(path);
    }
    return !contains(TextView(asciiLower(path)));
}

void ListedPaths::add(TextView path) {
    insert(key(path));
}

std::vector<Text> pathsToTake(const EntryList& list, std::vector<Text> batch,
                              const Collator& collator) {
    sortIntoIntakeOrder(batch, collator);
    // The paths to take are all found before any is moved out, so the index's views of the
    // list and of the batch stay valid while it is used.
    std::vector<bool> take(batch.size(), false);
    std::size_t taken = 0;
    {
        ListedPaths listed(list, batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (listed.IsNewFile(batch[i])) {
                listed.add(batch[i]);
                take[i] = true;
                ++taken;
            }
        }
    }
    std::vector<Text> paths;
    paths.reserve(taken);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (take[i]) {
            paths.push_back(std::move(batch[i]));
        }
    }
    return paths;
}

IntakeResult appendTaken(EntryList& list, std::vector<Text> paths, const RowHooks& hooks) {
    const std::size_t rowsBefore = list.size();
    list.reserveMorePaths(paths.size());
    for (Text& path : paths) {
        list.appendPath(std::move(path));
    }
    return addRows(list, rowsBefore, hooks);
}

IntakeResult dropIntake(EntryList& list, std::vector<Text> batch, const Collator& collator,
                        const RowHooks& hooks) {
    return appendTaken(list, pathsToTake(list, std::move(batch), collator), hooks);
}

IntakeResult commandLineIntake(EntryList& list, std::vector<Text> parameters,
                               const Collator& collator, const RowHooks& hooks) {
    const std::size_t rowsBefore = list.size();
    sortIntoIntakeOrder(parameters, collator);
    for (Text& path : parameters) {
        list.appendPath(std::move(path));
    }
    return addRows(list, rowsBefore, hooks);
}

}  // namespace numora
