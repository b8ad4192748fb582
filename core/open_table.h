// The engine's one hash table, for indexes over keys that live elsewhere (a list's paths, its
// new names, a batch of dropped paths). A slot holds 32 bits of a key's hash and a number the
// user gives it (an entry, a row, a place in the user's own vector); the key behind a number
// is the user's to compare, through a callable, and only where the stored bits match. Each
// user keeps its own key rule: `ItemPlaces` a path's case key, `SameNameIndex` a folder and a
// name ignoring A to Z, `ListedPaths` a path as the path style compares it.
//
// - Open addressing, probed linearly from the hash's low bits; the table's size is a power of
//   two, so a mask picks the slot. Eight bytes a slot: a table for a hundred thousand keys
//   stays in a few megabytes and the probes stay in the cache.
// - Never more than half full: an insert that would pass half doubles the table first
//   (made anew from the stored bits, no key is read). Made with room for `expected` numbers,
//   a table that is given no more never grows.
// - Several numbers may be filed under one hash, or one key: a lookup sees them all in probe
//   order. A number taken out leaves no mark: the slots after it move back into the gap.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace numora {

// FNV-1a over the code units as `unitOf` maps them (the key rule's folding), starting from
// `seed`; its bits then mixed so that the low ones, which pick the slot, depend on all.
template <typename UnitOf>
std::uint64_t hashUnits(TextView text, UnitOf unitOf, std::uint64_t seed = 0) {
    std::uint64_t hash = 14695981039346656037ull ^ seed;
    for (const char16_t c : text) {
        hash = (hash ^ unitOf(c)) * 1099511628211ull;
    }
    hash ^= hash >> 31;
    hash *= 0xbf58476d1ce4e5b9ull;
    hash ^= hash >> 32;
    return hash;
}

class OpenTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;  // no number; never filed

    explicit OpenTable(std::size_t expected = 0)
        : slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * expected))) {}

    // Calls `visit(number)` for each number filed under `hash`'s stored bits, in probe
    // order, until it returns true; whether one did.
    template <typename Visit>
    bool any(std::uint64_t hash, Visit visit) const {
        const std::size_t mask = slots_.size() - 1;
        const auto stored = static_cast<std::uint32_t>(hash);
        for (std::size_t k = stored & mask; slots_[k].number != kNone; k = (k + 1) & mask) {
            if (slots_[k].hash == stored && visit(slots_[k].number)) {
                return true;
            }
        }
        return false;
    }

    // The first number filed under `hash` whose key `isKey(number)` says is the key; kNone
    // when there is none.
    template <typename IsKey>
    std::uint32_t find(std::uint64_t hash, IsKey isKey) const {
        std::uint32_t found = kNone;
        any(hash, [&](std::uint32_t number) {
            if (!isKey(number)) {
                return false;
            }
            found = number;
            return true;
        });
        return found;
    }

    // The number filed for the key, as find() says; when there is none, `number` is filed
    // under `hash` and kNone returned.
    template <typename IsKey>
    std::uint32_t findOrInsert(std::uint64_t hash, std::uint32_t number, IsKey isKey) {
        growForOneMore();
        const std::size_t mask = slots_.size() - 1;
        const auto stored = static_cast<std::uint32_t>(hash);
        std::size_t k = stored & mask;
        for (; slots_[k].number != kNone; k = (k + 1) & mask) {
            if (slots_[k].hash == stored && isKey(slots_[k].number)) {
                return slots_[k].number;
            }
        }
        slots_[k] = Slot{stored, number};
        ++used_;
        return kNone;
    }

    // Files `number` under `hash`, beside any number filed there already.
    void insert(std::uint64_t hash, std::uint32_t number) {
        growForOneMore();
        place(static_cast<std::uint32_t>(hash), number);
    }

    // Takes `number` out from under `hash` (nothing when it is not filed there).
    void erase(std::uint64_t hash, std::uint32_t number) {
        const std::size_t mask = slots_.size() - 1;
        const auto stored = static_cast<std::uint32_t>(hash);
        std::size_t gap = stored & mask;
        while (slots_[gap].number != number || slots_[gap].hash != stored) {
            if (slots_[gap].number == kNone) {
                return;
            }
            gap = (gap + 1) & mask;
        }
        // A later slot of the run moves into the gap when the gap lies between its home and
        // where it stands: a probe from its home then still meets it before a free slot.
        for (std::size_t k = (gap + 1) & mask; slots_[k].number != kNone; k = (k + 1) & mask) {
            const std::size_t home = slots_[k].hash & mask;
            if (((k - home) & mask) >= ((k - gap) & mask)) {
                slots_[gap] = slots_[k];
                gap = k;
            }
        }
        slots_[gap] = Slot{};
        --used_;
    }

    std::size_t size() const { return used_; }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kNone;
    };

    void place(std::uint32_t stored, std::uint32_t number) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t k = stored & mask;
        while (slots_[k].number != kNone) {
            k = (k + 1) & mask;
        }
        slots_[k] = Slot{stored, number};
        ++used_;
    }

    void growForOneMore() {
        if (2 * (used_ + 1) <= slots_.size()) {
            return;
        }
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.number != kNone) {
                place(slot.hash, slot.number);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace numora
