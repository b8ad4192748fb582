// The entry list: the full paths (FList) and the rows shown in the window, kept in step.
//
// Every operation leaves these invariants true when it returns:
//   1. the number of rows equals the number of paths;
//   2. row i and path i belong to the same entry;
//   3. the present name of row i is the file-name part of path i;
//   4. every row has exactly one new name, which may be empty.
// The one exception is intake, which appends paths first and then gives them rows with
// AddListItems; until that call the list holds more paths than rows.
#pragma once

#include <cstddef>
#include <vector>

#include "core/text.h"

namespace numora {

struct Row {
    Text presentName;
    Text newName;
    bool selected = false;
};

class EntryList {
public:
    explicit EntryList(PathStyle style = PathStyle::Posix) : style_(style) {}

    PathStyle pathStyle() const { return style_; }

    // Number of entries (rows). Equals pathCount() except between intake's two steps.
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::size_t pathCount() const { return FList.size(); }

    const Text& path(std::size_t i) const { return FList[i]; }
    const Row& row(std::size_t i) const { return rows_[i]; }
    const Text& presentName(std::size_t i) const { return rows_[i].presentName; }
    const Text& newName(std::size_t i) const { return rows_[i].newName; }
    bool selected(std::size_t i) const { return rows_[i].selected; }
    const std::vector<Text>& paths() const { return FList; }

    void setNewName(std::size_t i, Text name) { rows_[i].newName = std::move(name); }
    void setSelected(std::size_t i, bool on) { rows_[i].selected = on; }
    // Convert: the entry's item now lives at newPath; its present name follows.
    void setPath(std::size_t i, Text newPath);

    // Intake, step one: paths go to the end of FList without rows.
    void appendPath(Text path) { FList.push_back(std::move(path)); }
    // Intake, step two: one row per path from index `first` on, with the file-name part as
    // present name and an empty new name. Rows that existed before are untouched.
    void AddListItems(std::size_t first);

    // Whole-entry operations for the list commands; each keeps rows and paths paired.
    void clear();
    void removeAt(std::size_t i);
    void swapEntries(std::size_t a, std::size_t b);
    void insertAt(std::size_t i, Text path, Row row);
    // Keeps the entries whose mark is false, in order (one linear pass).
    template <typename Pred>
    void removeIf(Pred pred);
    // Reorders all entries: entry order[k] becomes entry k. `order` is a permutation.
    void permute(const std::vector<std::size_t>& order);

private:
    PathStyle style_;
    std::vector<Text> FList;
    std::vector<Row> rows_;
};

template <typename Pred>
void EntryList::removeIf(Pred pred) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!pred(i)) {
            if (out != i) {
                FList[out] = std::move(FList[i]);
                rows_[out] = std::move(rows_[i]);
            }
            ++out;
        }
    }
    FList.resize(out);
    rows_.resize(out);
}

}  // namespace numora
