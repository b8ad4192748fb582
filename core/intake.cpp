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
    // Copied rather than moved: the copies lie in memory in the order of the list, where the
    // originals lie in the order the batch named them (a folder's reading: no order at all).
    // Every later pass over the list (Update, Convert) then reads its paths one after another
    // instead of all over the memory, which is worth far more than the copying costs; and the
    // originals go in the order they were made.
    std::vector<Text> sorted;
    sorted.reserve(batch.size());
    for (std::size_t from : order) {
        sorted.emplace_back(batch[from]);
    }
    batch = std::move(sorted);
}

ListedPaths::ListedPaths(const EntryList& list, std::size_t toAdd)
    : style_(list.pathStyle()), table_(list.pathCount() + toAdd) {
    keys_.reserve(list.pathCount() + toAdd);
    for (std::size_t i = 0; i < list.pathCount(); ++i) {
        addIfNew(list.path(i));
    }
}

// The path itself in the POSIX style; in the Windows style its lower-case form, made in
// `lowered`.
TextView ListedPaths::keyOf(TextView path, Text& lowered) const {
    if (style_ == PathStyle::Posix) {
        return path;
    }
    lowered = asciiLower(path);
    return lowered;
}

bool ListedPaths::IsNewFile(TextView path) const {
    Text lowered;
    const TextView key = keyOf(path, lowered);
    return table_.find(std::hash<TextView>{}(key),
                       [&](std::uint32_t at) { return keys_[at] == key; }) == OpenTable::kNone;
}

bool ListedPaths::addIfNew(TextView path) {
    Text lowered;
    TextView key = keyOf(path, lowered);
    const auto at = static_cast<std::uint32_t>(keys_.size());
    if (table_.findOrInsert(std::hash<TextView>{}(key), at, [&](std::uint32_t filed) {
            return keys_[filed] == key;
        }) != OpenTable::kNone) {
        return false;
    }
    if (style_ == PathStyle::Windows) {
        key = lowered_.emplace_back(std::move(lowered));
    }
    keys_.push_back(key);
    return true;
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
            if (listed.addIfNew(batch[i])) {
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
