#include "core/restore.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <unordered_map>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/journalled_run.h"
#include "core/name_rules.h"

namespace numora {
namespace {

// Where the journal leaves each item of the plan.
struct Replay {
    std::vector<Text> at;
    // Index of the item's last move made, -1 when it never moved.
    std::vector<std::ptrdiff_t> lastMove;
    // Whether the item is still known to stand at `at`: false when another item has moved
    // onto that path since (the item itself was gone).
    std::vector<bool> tracked;
};

// `lastMoveMade` settles the last move of an unfinished run.
template <typename LastMoveMade>
Replay replay(const RunRecord& record, LastMoveMade lastMoveMade) {
    const std::size_t n = record.plan.size();
    Replay r{std::vector<Text>(n), std::vector<std::ptrdiff_t>(n, -1), std::vector<bool>(n)};
    std::unordered_map<Text, std::size_t> holder;
    holder.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        r.at[i] = record.plan[i].path;
        holder.insert_or_assign(r.at[i], i);
    }
    for (std::size_t k = 0; k < record.moves.size(); ++k) {
        const RunRecord::Move& move = record.moves[k];
        if (move.refused) {
            continue;
        }
        if (!record.finished && k + 1 == record.moves.size() && !lastMoveMade(move)) {
            continue;
        }
        const auto it = holder.find(move.from);
        if (it == holder.end()) {
            continue;
        }
        const std::size_t i = it->second;
        holder.erase(it);
        holder.insert_or_assign(move.to, i);
        r.at[i] = move.to;
        r.lastMove[i] = static_cast<std::ptrdiff_t>(k);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto it = holder.find(r.at[i]);
        r.tracked[i] = it != holder.end() && it->second == i;
    }
    return r;
}

const Text& oldName(const RunRecord& record, std::size_t i) {
    return record.kind == RunKind::Convert ? record.plan[i].path : record.plan[i].target;
}

}  // namespace

std::vector<PlannedMove> placesToRestore(const RunRecord& record, FileSystem& fileSystem) {
    const Replay r = replay(record, [&](const RunRecord::Move& move) {
        return !fileSystem.exists(move.from) && fileSystem.exists(move.to);
    });
    std::vector<std::size_t> order(record.plan.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (record.kind == RunKind::Convert) {
        // A Restore run's plan is in this order already.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return r.lastMove[a] > r.lastMove[b];
        });
    }
    std::vector<PlannedMove> places;
    for (const std::size_t i : order) {
        const Text& home = oldName(record, i);
        if (r.tracked[i] && r.at[i] != home) {
            places.push_back({r.at[i], home});
        }
    }
    return places;
}

bool needsRestoring(const RunRecord& record) {
    const Replay r = replay(record, [](const RunRecord::Move&) { return true; });
    for (std::size_t i = 0; i < record.plan.size(); ++i) {
        if (r.tracked[i] && r.at[i] != oldName(record, i)) {
            return true;
        }
    }
    return false;
}

RestoreResult restoreItems(const std::vector<PlannedMove>& places, PathStyle style,
                           FileSystem& fileSystem) {
    RestoreResult result;
    // An item goes back within its folder; a place that would leave it (not written by this
    // program) is not acted on.
    std::vector<const PlannedMove*> items;
    for (const PlannedMove& place : places) {
        const Text name = fileNamePart(place.target, style);
        if (name.empty() || directoryPrefix(place.path, style) + name != place.target) {
            result.someLeft = true;
        } else {
            items.push_back(&place);
        }
    }
    EntryList list(style);
    for (const PlannedMove* item : items) {
        list.appendPath(item->path);
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        list.setNewName(i, fileNamePart(items[i]->target, style));
    }
    const ConvertResult converted = convertEntries(list, fileSystem);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Parked on the way and still kept from its old name: back to where it stood.
        const Text& was = items[i]->path;
        if (converted.outcomes[i] == EntryOutcome::Parked && list.path(i) != was &&
            fileSystem.moveNoReplace(list.path(i), was)) {
            list.setPath(i, was);
        }
        if (list.path(i) != was) {
            result.moved.push_back({was, list.path(i)});
        }
        if (list.path(i) != items[i]->target) {
            result.someLeft = true;
        }
    }
    return result;
}

RestoreResult restoreRun(const RunRecord& record, PathStyle style, FileSystem& fileSystem,
                         RunJournal& journal, const std::function<void()>& planRecorded) {
    std::vector<PlannedMove> places = placesToRestore(record, fileSystem);
    JournalledFileSystem journalled(fileSystem, journal, RunKind::Restore, places);
    journalled.begin();
    if (planRecorded) {
        planRecorded();
    }
    RestoreResult result = restoreItems(places, style, journalled);
    journalled.end();
    return result;
}

}  // namespace numora
