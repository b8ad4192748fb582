/*
 * Keeps the paths in FList and the other data of each entry in rows_, two arrays that must stay in
 * step, so what moves an entry moves it in both. Paths can be lent out; between lendPaths and
 * takeBack, changes to the list are refused. Removal opens a gap in both arrays and closes it once
 * at the end, instead of shifting the tail for each range.
 */
#include "core/entry_list.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/name_rules.h"

namespace numora {

EntryList::PathLoan EntryList::lendPaths() {
    refuseWhileLent();
    return PathLoan(*this);
}

void EntryList::takeBack(PathLoan loan) {
    if (loan.list_ != this) {
        loanError("given back a loan that is not its own");  // it would stay lent
    }
    loan.end();
}

void EntryList::loanError(const char* what) {
    std::fprintf(stderr, "numora: the entry list was %s\n", what);
    std::abort();
}

void EntryList::setPath(std::size_t i, Text newPath) {
    refuseWhileLent();
    // Taken before the next line moves newPath away.
    rows_[slot(i)].presentName = fileNamePart(newPath, style_);
    FList[slot(i)] = std::move(newPath);
}

void EntryList::presentNamesFollowPaths(const std::vector<std::size_t>& entries) {
    refuseWhileLent();
    for (const std::size_t i : entries) {
        rows_[slot(i)].presentName = fileNamePart(FList[slot(i)], style_);
    }
}

void EntryList::setNewName(std::size_t i, Text name) {
    refuseWhileLent();
    Row& row = rows_[slot(i)];
    // A mark tells how the old new name fared, so it goes only when the name really differs.
    if (row.newName != name) {
        row.newName = std::move(name);
        row.mark = {};
    }
}

// Makes rows for paths already in FList. To keep the arrays in step, first must be the present
// number of rows: with 3 rows and 5 paths, first = 3 adds rows 3 and 4.
void EntryList::AddListItems(std::size_t first) {
    refuseWhileLent();
    rows_.reserve(FList.size());
    for (std::size_t i = first; i < FList.size(); ++i) {
        rows_.push_back(Row{fileNamePart(FList[i], style_), Text(), false, {}});
    }
}

void EntryList::clear() {
    refuseWhileLent();
    FList.clear();
    rows_.clear();
}

void EntryList::rotateEntries(std::size_t first, std::size_t middle, std::size_t last) {
    refuseWhileLent();
    const auto at = [](auto& v, std::size_t i) {
        return v.begin() + static_cast<std::ptrdiff_t>(i);
    };
    std::rotate(at(FList, first), at(FList, middle), at(FList, last));
    std::rotate(at(rows_, first), at(rows_, middle), at(rows_, last));
}

// order[k] is the old index of the entry that ends at k: {2, 0, 1} turns a, b, c into c, a, b. An
// index given twice would take an entry already moved out.
void EntryList::permute(const std::vector<std::size_t>& order) {
    refuseWhileLent();
    assert(order.size() == rows_.size());
    std::vector<Text> paths;
    std::vector<Row> rows;
    paths.reserve(order.size());
    rows.reserve(order.size());
    for (std::size_t from : order) {
        paths.push_back(std::move(FList[from]));
        rows.push_back(std::move(rows_[from]));
    }
    FList = std::move(paths);
    rows_ = std::move(rows);
}

// Entries between the gap and slot `at` cross the gap: moving it down shifts them up by its
// size, moving it up shifts them down. Each entry crosses at most once per direction.
void EntryList::moveGapTo(std::size_t at) {
    if (gapSize_ != 0) {
        // From the top down, so no entry is overwritten before it has moved; the loop below runs
        // upwards for the same reason.
        for (std::size_t i = gapAt_; i > at; --i) {
            FList[i - 1 + gapSize_] = std::move(FList[i - 1]);
            rows_[i - 1 + gapSize_] = std::move(rows_[i - 1]);
        }
        for (std::size_t i = gapAt_; i < at; ++i) {
            FList[i] = std::move(FList[i + gapSize_]);
            rows_[i] = std::move(rows_[i + gapSize_]);
        }
    }
    gapAt_ = at;
}

// Ranges include both ends, must not overlap and come highest first, so their indices stay valid
// as entries go. Of entries 0 to 5, {4,4} then {1,2} leaves a gap of 3 at slot 1; closing it
// leaves 0, 3, 5.
void EntryList::removeRanges(const std::vector<RowRange>& bottomUp, const RowHooks& hooks) {
    refuseWhileLent();
    assert(FList.size() == rows_.size() && gapSize_ == 0);
    gapAt_ = rows_.size();
    auto closeGap = [this] {
        moveGapTo(rows_.size() - gapSize_);
        FList.resize(gapAt_);
        rows_.resize(gapAt_);
        gapAt_ = 0;
        gapSize_ = 0;
    };
    try {
        for (const RowRange& range : bottomUp) {
            assert(range.first <= range.last && range.last < gapAt_);
            moveGapTo(range.last + 1);
            if (hooks.before) {
                hooks.before(range);
            }
            gapAt_ = range.first;
            gapSize_ += range.last - range.first + 1;
            if (hooks.after) {
                hooks.after(range);
            }
        }
    } catch (...) {
        // A hook that throws leaves the earlier ranges removed; the arrays are made whole before
        // the exception goes on.
        closeGap();
        throw;
    }
    closeGap();
}

}  // namespace numora
