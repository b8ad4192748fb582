#include "core/list_commands.h"

#include <algorithm>

namespace numora {

namespace {

// The runs of selected rows, from the top down.
std::vector<RowRange> selectedRuns(const EntryList& list) {
    std::vector<RowRange> runs;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n;) {
        if (!list.selected(i)) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        while (i < n && list.selected(i)) {
            ++i;
        }
        runs.push_back({first, i - 1});
    }
    return runs;
}

// Selected entries first or last, each group in its order. order[k] is the entry that ends
// at row k.
std::vector<std::size_t> partitionOrder(const EntryList& list, bool selectedFirst) {
    std::vector<std::size_t> order;
    order.reserve(list.size());
    for (int pass = 0; pass < 2; ++pass) {
        const bool wanted = (pass == 0) == selectedFirst;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list.selected(i) == wanted) {
                order.push_back(i);
            }
        }
    }
    return order;
}

}  // namespace

void clearAll(EntryList& list) {
    list.clear();
}

std::vector<RowRange> deleteSelected(EntryList& list, const RowHooks& hooks) {
    std::vector<RowRange> ranges = selectedRuns(list);
    std::reverse(ranges.begin(), ranges.end());
    if (!ranges.empty()) {
        list.removeRanges(ranges, hooks);
    }
    return ranges;
}

// The row above a run drops below it: the run's rows and that row change places as one
// rotation, which is what swapping the pair at the run's top edge, row by row, amounts to.
std::vector<RowMove> moveUp(EntryList& list) {
    std::vector<RowMove> moves;
    for (const RowRange& run : selectedRuns(list)) {
        if (run.first != 0) {
            moves.push_back({run.first, run.last, run.first - 1});
            list.rotateEntries(run.first - 1, run.first, run.last + 1);
        }
    }
    return moves;
}

// The mirror image: the row below a run rises above it.
std::vector<RowMove> moveDown(EntryList& list) {
    std::vector<RowMove> moves;
    for (const RowRange& run : selectedRuns(list)) {
        if (run.last + 1 != list.size()) {
            moves.push_back({run.first, run.last, run.last + 2});
            list.rotateEntries(run.first, run.last + 1, run.last + 2);
        }
    }
    return moves;
}

std::vector<RowMove> moveToTop(EntryList& list) {
    std::vector<RowMove> moves;
    std::size_t top = 0;  // rows above this hold the runs already moved
    for (const RowRange& run : selectedRuns(list)) {
        if (run.first != top) {
            moves.push_back({run.first, run.last, top});
        }
        top += run.last - run.first + 1;
    }
    if (!moves.empty()) {
        list.permute(partitionOrder(list, true));
    }
    return moves;
}

std::vector<RowMove> moveToBottom(EntryList& list) {
    std::vector<RowMove> moves;
    const std::vector<RowRange> runs = selectedRuns(list);
    std::size_t bottom = list.size();  // rows from here on hold the runs already moved
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->last + 1 != bottom) {
            moves.push_back({run->first, run->last, bottom});
        }
        bottom -= run->last - run->first + 1;
    }
    if (!moves.empty()) {
        list.permute(partitionOrder(list, false));
    }
    return moves;
}

std::vector<std::size_t> sortEntries(EntryList& list, const Collator& collator) {
    std::vector<TextView> paths;
    paths.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        paths.push_back(list.path(i));
    }
    const std::vector<std::size_t> order = collator.stableOrder(paths);
    std::vector<std::size_t> newRowOf(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        newRowOf[order[k]] = k;
    }
    list.permute(order);
    return newRowOf;
}

}  // namespace numora
