// The entry list: the full paths (FList) and the rows shown in the window, kept in step.
//
// Every operation leaves these invariants true when it returns:
//   1. the number of rows equals the number of paths;
//   2. row i and path i belong to the same entry;
//   3. the present name of row i is the file-name part of path i;
//   4. every row has exactly one new name, which may be empty.
// The one exception is intake, which appends paths first and then gives them rows with
// AddListItems; until that call the list holds more paths than rows.
//
// A run on another thread (Convert) borrows the list with lendPaths(): while the PathLoan is
// out, the run reads the list and moves paths with setPathOnly(), and every other change of
// the list, from any side, stops the program (a checked error in every build: one test of a
// flag per change). The rows may be read meanwhile, the paths not (the run writes them).
// Giving the loan back (takeBack) ends it; a loan dropped without that ends it too.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/entry_mark.h"
#include "core/row_blocks.h"
#include "core/text.h"

namespace numora {

struct Row {
    Text presentName;
    Text newName;
    bool selected = false;
    // What the last Convert says of this entry. It travels with the entry and goes when its
    // new name changes.
    EntryMark mark;
};

class EntryList {
public:
    class PathLoan;

    explicit EntryList(PathStyle style = PathStyle::Posix) : style_(style) {}

    // The list lent to a run (see above); the list must stay where it is until it is back.
    PathLoan lendPaths();
    void takeBack(PathLoan loan);
    bool lent() const { return lent_.out; }

    PathStyle pathStyle() const { return style_; }

    // Number of entries (rows). Equals pathCount() except between intake's two steps.
    std::size_t size() const { return rows_.size() - gapSize_; }
    bool empty() const { return size() == 0; }
    std::size_t pathCount() const { return FList.size() - gapSize_; }

    const Text& path(std::size_t i) const { return FList[slot(i)]; }
    const Row& row(std::size_t i) const { return rows_[slot(i)]; }
    const Text& presentName(std::size_t i) const { return rows_[slot(i)].presentName; }
    const Text& newName(std::size_t i) const { return rows_[slot(i)].newName; }
    bool selected(std::size_t i) const { return rows_[slot(i)].selected; }
    // Not while removeRanges calls its hooks.
    const std::vector<Text>& paths() const { return FList; }

    // Each change below but setPathOnly() is refused while the list is lent.

    // A different new name drops the entry's mark: it spoke of the name before.
    void setNewName(std::size_t i, Text name);
    const EntryMark& mark(std::size_t i) const { return rows_[slot(i)].mark; }
    void setMark(std::size_t i, EntryMark mark) {
        refuseWhileLent();
        rows_[slot(i)].mark = mark;
    }
    void setSelected(std::size_t i, bool on) {
        refuseWhileLent();
        rows_[slot(i)].selected = on;
    }
    // Convert: the entry's item now lives at newPath; its present name follows.
    void setPath(std::size_t i, Text newPath);
    // The same for a run that changes the paths while the rows are shown (on another thread):
    // the row stays as it is until presentNamesFollowPaths() is called for the entry, and in
    // between invariant 3 does not hold for it. The path it had is handed back.
    Text setPathOnly(std::size_t i, Text newPath) {
        return std::exchange(FList[slot(i)], std::move(newPath));
    }
    // `entries` (any order): each row's present name becomes its path's file-name part again.
    void presentNamesFollowPaths(const std::vector<std::size_t>& entries);

    // Intake, step one: paths go to the end of FList without rows.
    void appendPath(Text path) {
        refuseWhileLent();
        FList.push_back(std::move(path));
    }
    // Room for this many more paths, so that appending them moves none.
    void reserveMorePaths(std::size_t count) {
        refuseWhileLent();
        FList.reserve(FList.size() + count);
    }
    // Intake, step two: one row per path from index `first` on, with the file-name part as
    // present name and an empty new name. Rows that existed before are untouched.
    void AddListItems(std::size_t first);

    // Whole-entry operations for the list commands; each keeps rows and paths paired.
    void clear();
    // Entries middle..last-1 move up to stand at first, entries first..middle-1 follow them
    // (std::rotate on rows and paths alike); only that stretch is touched.
    void rotateEntries(std::size_t first, std::size_t middle, std::size_t last);
    // Reorders all entries: entry order[k] becomes entry k. `order` is a permutation.
    void permute(const std::vector<std::size_t>& order);
    // Removes the given ranges one after another, in linear time all together. The ranges
    // are ordered from the bottom up and do not overlap, so each counts rows of the list as
    // it was before the call. hooks.before(range) runs while the list still holds the range,
    // hooks.after(range) once it is gone; in between the other entries read as usual.
    void removeRanges(const std::vector<RowRange>& bottomUp, const RowHooks& hooks);

private:
    // While removeRanges runs, removed entries leave a gap of gapSize_ slots at gapAt_;
    // entry i lives in slot(i). Otherwise gapSize_ is 0 and slot(i) is i.
    std::size_t slot(std::size_t i) const { return i < gapAt_ ? i : i + gapSize_; }
    void moveGapTo(std::size_t at);
    void refuseWhileLent() const {
        if (lent_.out) [[unlikely]] {
            loanError("changed while a run had it on loan");
        }
    }
    [[noreturn]] static void loanError(const char* what);

    // Whether a PathLoan is out; a copy of the list is a list of its own, not lent.
    struct LoanFlag {
        bool out = false;
        LoanFlag() = default;
        LoanFlag(const LoanFlag&) {}
        LoanFlag& operator=(const LoanFlag&) { return *this; }
    };

    PathStyle style_;
    LoanFlag lent_;
    std::size_t gapAt_ = 0;
    std::size_t gapSize_ = 0;
    std::vector<Text> FList;
    std::vector<Row> rows_;
};

// The list as a run borrows it. Move-only; the list is back when the loan is given back with
// EntryList::takeBack (or dropped).
class EntryList::PathLoan {
public:
    PathLoan(PathLoan&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    PathLoan& operator=(PathLoan&&) = delete;
    PathLoan(const PathLoan&) = delete;
    PathLoan& operator=(const PathLoan&) = delete;
    ~PathLoan() { end(); }

    // For the run's functions (convertPaths and its kin), which read the list and change
    // its paths only: any other change stops the program while the loan is out.
    EntryList& list() const { return *list_; }

private:
    friend class EntryList;
    explicit PathLoan(EntryList& list) : list_(&list) { list.lent_.out = true; }
    void end() {
        if (list_ != nullptr) {
            list_->lent_.out = false;
            list_ = nullptr;
        }
    }

    EntryList* list_;
};

}  // namespace numora
