/*
 * Sorts small fixed-size keys that carry each name's old index, so the strings stay in place until
 * the order is settled and then move once; both public overloads go through sortNames.
 */
#include "platform/name_sort.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace numora {

namespace {

void sortNames(std::vector<std::string>& names, std::vector<std::uint64_t>* along) {
    struct Key {
        std::uint64_t high = 0;  // bytes 0 to 7, the first the highest
        std::uint64_t low = 0;   // bytes 8 to 15
        std::uint32_t index = 0;
    };
    std::vector<Key> keys(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        Key& key = keys[i];
        const std::size_t head = std::min<std::size_t>(name.size(), 16);
        for (std::size_t b = 0; b < head; ++b) {
            // The unsigned cast keeps bytes above 127 from sign-extending over their neighbours.
            // "ab" gives high 0x6162000000000000; unused bytes stay zero, so it sorts before
            // "abc".
            const std::uint64_t byte = static_cast<unsigned char>(name[b]);
            (b < 8 ? key.high : key.low) |= byte << (56 - 8 * (b % 8));
        }
        key.index = static_cast<std::uint32_t>(i);
    }
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        if (a.low != b.low) {
            return a.low < b.low;
        }
        // The same first 16 bytes (names have no NUL, so a shorter name has fewer): the rest.
        const std::string& x = names[a.index];
        const std::string& y = names[b.index];
        // Without the min, substr would throw for a name shorter than 16 bytes.
        return std::string_view(x).substr(std::min<std::size_t>(x.size(), 16)) <
               std::string_view(y).substr(std::min<std::size_t>(y.size(), 16));
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Key& key : keys) {
        // Moving waits until here because the comparator reads names; each index occurs once, so
        // no string is moved twice.
        sorted.push_back(std::move(names[key.index]));
    }
    names = std::move(sorted);
    if (along != nullptr) {
        // Needs one number per name: names {b, a} with along {7, 9} end as {a, b} and {9, 7}.
        std::vector<std::uint64_t> moved(along->size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            moved[i] = (*along)[keys[i].index];
        }
        *along = std::move(moved);
    }
}

}  // namespace

void sortByBytes(std::vector<std::string>& names) {
    sortNames(names, nullptr);
}

void sortByBytes(std::vector<std::string>& names, std::vector<std::uint64_t>& along) {
    sortNames(names, &along);
}

}  // namespace numora
