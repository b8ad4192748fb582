// Which listed items lie in which listed folder: for each listed item that is a folder holding
// other listed items (at any depth), those items, in list order. A run renames its items where
// they are, so what a listed folder holds stays the same while it runs; Convert (ItemPlaces)
// and the playback of a journal (core/run_playback.cpp) carry a folder's contents along by it.
//
//   listed  0 /a   1 /a/b   2 /a/b/f.jpg   3 /c/g.jpg
//   of(0): 1, 2     of(1): 2     of(2), of(3): none
//
// Each folder of a listed path is looked up once, with the folders around it, so a list of
// many items in few folders costs about one look per item.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/text.h"

namespace numora {

class ListedContents {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Items 0 to count - 1: pathOf(i) is the path of item i (a view that lasts while this runs),
    // or an empty view for an item left out; listedAt(folder) is the item listed at `folder`,
    // or kNone. onFolder(folder) is told, once each, every folder that holds a listed path or
    // a folder that does.
    template <typename PathOf, typename ListedAt, typename OnFolder>
    void index(std::size_t count, PathStyle style, PathOf pathOf, ListedAt listedAt,
               OnFolder onFolder) {
        // For each folder looked up: the listed items at it or around it, outermost first.
        std::unordered_map<TextView, std::vector<std::size_t>> holders;
        const auto holdersOf = [&](auto& self, TextView folder) -> const std::vector<std::size_t>& {
            static const std::vector<std::size_t> none;
            if (folder.empty()) {
                return none;
            }
            if (const auto known = holders.find(folder); known != holders.end()) {
                return known->second;
            }
            std::vector<std::size_t> found = self(self, enclosingFolder(folder, style));
            if (const std::size_t k = listedAt(folder); k != kNone) {
                found.push_back(k);
            }
            onFolder(folder);
            return holders.emplace(folder, std::move(found)).first->second;
        };
        TextView previousFolder;
        const std::vector<std::size_t>* previousHolders = nullptr;
        for (std::size_t j = 0; j < count; ++j) {
            const TextView path = pathOf(j);
            if (path.empty()) {
                continue;
            }
            const TextView folder = enclosingFolder(path, style);
            if (previousHolders == nullptr || !sameText(folder, previousFolder)) {
                previousHolders = &holdersOf(holdersOf, folder);
                previousFolder = folder;
            }
            for (const std::size_t k : *previousHolders) {
                if (k != j) {
                    contents_[k].push_back(j);
                }
            }
        }
    }

    // The items inside listed item i, or nullptr where it holds none.
    const std::vector<std::size_t>* of(std::size_t i) const {
        const auto found = contents_.find(i);
        return found == contents_.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<std::size_t, std::vector<std::size_t>> contents_;
};

}  // namespace numora
