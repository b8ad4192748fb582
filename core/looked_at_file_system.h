// Undo's file system: the one below, with what the check of the run's items has just found
// at each place answered for without a second look (core/restore.cpp).
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/file_system.h"
#include "core/run_journal.h"
#include "core/text.h"

namespace numora {

// The file system, with the items that a look has just found where they are answered for
// once without a second look (Convert looks at each item before it moves it). Any later
// question about the same name, and every name a move leaves, get a real look.
//
// Convert asks about the places in their order: the place after the one asked about last is
// compared first, and only a name out of that order is searched for (by a table made then).
class LookedAtFileSystem final : public FileSystem {
public:
    // `identities` holds what the look found at each place's path (unknown where it made none).
    LookedAtFileSystem(FileSystem& inner, const std::vector<PlannedMove>& places,
                       const std::vector<ItemIdentity>& identities)
        : inner_(inner), places_(places), identities_(identities), unasked_(identities.size()) {
        // A link is looked at again: exists() asks whether it reaches an item.
        for (std::size_t k = 0; k < unasked_.size(); ++k) {
            const ItemIdentity& found = identities[k];
            unasked_[k] = found.described() && found.kind != 'l';
        }
    }

    bool exists(TextView path) override { return forget(path) || inner_.exists(path); }
    // What a look has just found, also at the name exists() has just answered for: Convert
    // asks whether its item is there, then moves it.
    Known known(TextView path) override {
        const std::size_t k = placeOf(path);
        if (k == kNone || (!unasked_[k] && k != answered_)) {
            return Known::Unknown;
        }
        return identities_[k].kind == 'd' ? Known::Folder : Known::File;
    }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.handOverPlanned(entry, from, to);
    }
    Settled settle() override { return inner_.settle(); }
    Settled cancel() override { return inner_.cancel(); }
    bool moveNoReplace(TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.moveNoReplace(from, to);
    }
    bool movePlanned(std::size_t entry, TextView from, TextView to) override {
        forget(from);
        answered_ = kNone;
        return inner_.movePlanned(entry, from, to);
    }
    ItemIdentity identity(TextView path) override { return inner_.identity(path); }
    std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) override {
        return inner_.identities(paths);
    }
    bool keepsIdentities(TextView path) override { return inner_.keepsIdentities(path); }
    bool dropSecondName(TextView keep, TextView name) override {
        forget(name);
        return inner_.dropSecondName(keep, name);
    }
    bool dropReservation(TextView name, std::int64_t since) override {
        forget(name);
        return inner_.dropReservation(name, since);
    }
    int lastMoveError() const override { return inner_.lastMoveError(); }

private:
    // Whether the name was among those seen and not asked about yet (it is asked about now).
    bool forget(TextView path) {
        const std::size_t k = placeOf(path);
        if (k == kNone || !unasked_[k]) {
            return false;
        }
        unasked_[k] = false;
        answered_ = k;
        return true;
    }

    std::size_t placeOf(TextView path) {
        if (next_ < places_.size() && places_[next_].path == path) {
            return next_++;
        }
        if (next_ > 0 && places_[next_ - 1].path == path) {
            return next_ - 1;  // the move of the place just looked at
        }
        if (byPath_.empty()) {
            byPath_.reserve(places_.size());
            for (std::size_t k = 0; k < places_.size(); ++k) {
                byPath_.emplace(places_[k].path, k);
            }
        }
        const auto found = byPath_.find(path);
        return found == byPath_.end() ? kNone : found->second;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    FileSystem& inner_;
    const std::vector<PlannedMove>& places_;
    const std::vector<ItemIdentity>& identities_;       // what the looks found
    std::vector<bool> unasked_;                         // seen by a look and not asked about since
    std::size_t answered_ = kNone;                      // the place exists() answered for last
    std::size_t next_ = 0;                              // the place after the one asked about last
    std::unordered_map<TextView, std::size_t> byPath_;  // made at the first name out of order
};

}  // namespace numora
