/*
 * Compares the name with each earlier row's new name less its extension, once and in row order,
 * renumbering it at every clash within the folder, so later rows meet the changed name.
 */
#include "core/same_name_scan.h"

#include <cstdint>

#include "core/name_rules.h"

namespace numora {

void AvoidSameNameByScan(const EntryList& list, std::size_t index, Text& name) {
    const PathStyle style = list.pathStyle();
    const Text folder = directoryPart(list.path(index), style);
    std::int64_t n = 1;
    bool suffixed = false;
    for (std::size_t j = 0; j < index; ++j) {
        const Text& earlier = list.newName(j);
        const auto stemLength = static_cast<std::int64_t>(earlier.size()) -
                                static_cast<std::int64_t>(extensionPart(earlier, style).size());
        if (!sameTextAsciiNoCase(leadingPart(earlier, stemLength), name)) {
            continue;
        }
        if (!sameTextAsciiNoCase(directoryPart(list.path(j), style), folder)) {
            continue;
        }
        // Only a suffix added here is cut off: a_b becomes a_b_1, then a_b_2, and keeps its own
        // low line.
        if (suffixed) {
            name = leadingPart(name, static_cast<std::int64_t>(name.rfind(u'_')));
        } else {
            suffixed = true;
        }
        name += u'_';
        name += decimalText(n);
        ++n;
    }
}

}  // namespace numora
