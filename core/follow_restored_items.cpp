#include "core/follow_restored_items.h"

#include <unordered_map>

namespace numora {

std::vector<std::size_t> followRestoredItems(EntryList& list,
                                             const std::vector<RestoreResult::Moved>& moved) {
    std::unordered_map<TextView, TextView> destination;
    destination.reserve(moved.size());
    for (const RestoreResult::Moved& m : moved) {
        destination.emplace(m.from, m.to);
    }
    const char16_t separator = list.pathStyle() == PathStyle::Windows ? u'\\' : u'/';
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry's own item, else the nearest folder around it that moved.
        const Text& path = list.path(i);
        for (std::size_t end = path.size(); end > 0;) {
            const auto it = destination.find(TextView(path).substr(0, end));
            if (it != destination.end()) {
                list.setPath(i, Text(it->second) + path.substr(end));
                rows.push_back(i);
                break;
            }
            const std::size_t separatorAt = path.rfind(separator, end - 1);
            end = separatorAt == Text::npos ? 0 : separatorAt;
        }
    }
    return rows;
}

}  // namespace numora
