/*
 * Looks up each entry's path, then its enclosing folders outward, among the paths that items left,
 * and rewrites the entry at the first hit.
 */
#include "core/follow_restored_items.h"

#include <unordered_map>

#include "core/path_parts.h"
#include "core/path_subtree.h"

namespace numora {

std::vector<std::size_t> followRestoredItems(EntryList& list,
                                             const std::vector<RestoreResult::Moved>& moved) {
    std::unordered_map<TextView, TextView> destination;
    destination.reserve(moved.size());
    for (const RestoreResult::Moved& m : moved) {
        // A repeated `from` keeps its first destination, as emplace does not overwrite.
        destination.emplace(m.from, m.to);
    }
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry's own item, else the nearest folder around it that moved.
        const Text& path = list.path(i);
        for (TextView at = path; !at.empty(); at = enclosingFolder(at, list.pathStyle())) {
            const auto it = destination.find(at);
            if (it != destination.end()) {
                // With /a moved to /b, /a/x becomes /b/x. `at` views the old path, which this call
                // replaces, so the walk must end here.
                list.setPath(i, rebased(path, at, it->second));
                rows.push_back(i);
                break;
            }
        }
    }
    return rows;
}

}  // namespace numora
