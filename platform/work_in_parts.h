// Work over many items that waits on the disk or a server for each (looks at items): shared
// out in parts that run side by side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <vector>

#include "core/background_task.h"

namespace numora {

// Runs work(begin, end) over the items [0, count), in parts of at least `leastPart` items and
// at most `mostParts` parts: the first part on the calling thread, each other on a thread of
// its own (startTask). Returns once every part has ended.
template <typename Work>
void inParts(std::size_t count, std::size_t leastPart, std::size_t mostParts, Work work) {
    const std::size_t parts = std::max<std::size_t>(1, std::min(count / leastPart, mostParts));
    const auto partStart = [&](std::size_t k) { return count * k / parts; };
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < parts; ++k) {
        others.push_back(startTask([&, k] { work(partStart(k), partStart(k + 1)); }));
    }
    work(0, partStart(1));
    for (std::future<void>& other : others) {
        other.get();
    }
}

}  // namespace numora
