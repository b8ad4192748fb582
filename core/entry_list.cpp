#include "core/entry_list.h"

#include <cassert>
#include <utility>

#include "core/name_rules.h"

namespace numora {

void EntryList::setPath(std::size_t i, Text newPath) {
    rows_[i].presentName = fileNamePart(newPath, style_);
    FList[i] = std::move(newPath);
}

void EntryList::AddListItems(std::size_t first) {
    for (std::size_t i = first; i < FList.size(); ++i) {
        rows_.push_back(Row{fileNamePart(FList[i], style_), Text(), false});
    }
}

void EntryList::clear() {
    FList.clear();
    rows_.clear();
}

void EntryList::removeAt(std::size_t i) {
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(i));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
}

void EntryList::swapEntries(std::size_t a, std::size_t b) {
    std::swap(FList[a], FList[b]);
    std::swap(rows_[a], rows_[b]);
}

void EntryList::insertAt(std::size_t i, Text path, Row row) {
    FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(i), std::move(path));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), std::move(row));
}

void EntryList::permute(const std::vector<std::size_t>& order) {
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

}  // namespace numora
