// Entry lists for the naming tests: paths appended and given rows, as intake does.
#pragma once

#include <string>
#include <vector>

#include "core/entry_list.h"

namespace numora::testing {

inline EntryList listOf(const std::vector<Text>& paths, PathStyle style = PathStyle::Posix) {
    EntryList list(style);
    for (const Text& p : paths) {
        list.appendPath(p);
    }
    list.AddListItems(0);
    return list;
}

// n files /photos/f<k>.jpg, k = 0..n-1.
inline EntryList jpegFiles(std::size_t n) {
    std::vector<Text> paths;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string digits = std::to_string(k);
        paths.push_back(u"/photos/f" + Text(digits.begin(), digits.end()) + u".jpg");
    }
    return listOf(paths);
}

inline std::vector<Text> newNames(const EntryList& list) {
    std::vector<Text> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        names.push_back(list.newName(i));
    }
    return names;
}

}  // namespace numora::testing
