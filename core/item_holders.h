// Which item of a run's plan stands at each path, while a journal is played back
// (core/run_playback.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/open_table.h"
#include "core/text.h"

namespace numora {

// The item that stands at each path the run knows, one per path: an item that reaches a path
// takes it from the item that stood there (which then stands nowhere the run knows). Each item
// is filed under the hash of its path in `at`, in a flat table: no path is copied for it.
class ItemHolders {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit ItemHolders(const std::vector<TextView>& at)
        : at_(at), table_(at.size()), hash_(at.size()) {}

    // The item at `path`, or kNone.
    std::size_t at(TextView path) const {
        const std::uint32_t found =
            table_.find(hashOf(path), [&](std::uint32_t j) { return at_[j] == path; });
        return found == OpenTable::kNone ? kNone : found;
    }
    // Whether item i stands at its path in `at`.
    bool holds(std::size_t i) const {
        return table_.any(hash_[i], [&](std::uint32_t j) { return j == i; });
    }
    // Item i, not filed, now stands at its path in `at`.
    void file(std::size_t i) {
        const std::uint64_t hash = hashOf(at_[i]);
        const std::uint32_t earlier =
            table_.find(hash, [&](std::uint32_t j) { return at_[j] == at_[i]; });
        if (earlier != OpenTable::kNone) {
            table_.erase(hash, earlier);
        }
        table_.insert(hash, static_cast<std::uint32_t>(i));
        hash_[i] = hash;
    }
    // Item i no longer stands at the path it was filed under (nothing when it stood nowhere).
    void unfile(std::size_t i) { table_.erase(hash_[i], static_cast<std::uint32_t>(i)); }

private:
    static std::uint64_t hashOf(TextView path) {
        return hashUnits(path, [](char16_t c) { return c; });
    }

    const std::vector<TextView>& at_;
    OpenTable table_;
    std::vector<std::uint64_t> hash_;  // the hash each item was filed under last
};

}  // namespace numora
