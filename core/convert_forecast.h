// The forecast: which entries Convert would not leave under their new names, told after
// Update from looks at the disk alone, one entry at a time, so the window asks only about
// the rows it shows.
//
// Convert's outcome for an entry depends only on the entries it meets: those whose paths,
// targets or parking names are paths that it tests or takes (see below for folders). Those
// entries and, in turn, those they meet form its group. The forecast runs Convert itself over
// the group, in list order, against a copy of the disk made of looks (nothing on disk
// changes), so a forecast agrees with Convert by construction:
//
//   on disk: a, b, c, x          entries: a->b, b->c, c->a, d->x, e->x ("d" not on disk)
//   a, b, c                      a cycle: no mark
//   d                            Missing: no item at its path
//   (x held outside; e->x)       e: Parked, held outside: e would end as x.faultname
//
// Groups are found through an index made once per forecast. Any entry in a group is answered
// with it, so a long chain (every entry's new name the next one's present name) is looked
// at once, however many of its rows are asked about.
//
// Entries meet through folders too: a listed folder takes the listed items inside it along,
// and no item may take the name of a folder that holds a listed path. So a listed folder and
// the entries inside it are one group, and so are entries whose names are such a folder's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/entry_list.h"
#include "core/entry_mark.h"
#include "core/services.h"
#include "core/text.h"

namespace numora {

// What the forecast may ask of the disk. Looks only: nothing is ever changed.
class DiskLook {
public:
    virtual ~DiskLook() = default;

    enum class Occupant {
        None,          // the file system reports the path absent
        Item,          // the existence test finds an item there
        OccupiedOnly,  // something holds the name but does not exist (a dangling link)
    };
    virtual Occupant occupant(TextView path) = 0;

    // Whether the file system that holds `folder` (a directory prefix) takes names that
    // differ only in letter case as one name.
    virtual bool ignoresCase(TextView folder) = 0;

    // 0 when the file system takes `name` as a file name in `folder`; else the system's
    // error number with which a move to that name would be refused (a name too long).
    virtual int nameRefusal(TextView folder, TextView name) = 0;
};

// The new names of all entries in one text, so a window hands over a copy of them at the
// cost of one allocation.
class NewNames {
public:
    NewNames() = default;
    explicit NewNames(const std::vector<Text>& names);
    explicit NewNames(const EntryList& list);  // the list's new names
    void reserve(std::size_t count, std::size_t units);
    void push_back(TextView name);
    std::size_t size() const { return ends_.size(); }
    TextView operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return TextView(all_).substr(begin, ends_[i] - begin);
    }

private:
    Text all_;
    std::vector<std::size_t> ends_;
};

class ConvertForecast {
public:
    // The entries as Update left them, in list order. Every new name is non-empty (else
    // Convert renames nothing, and there is nothing to forecast). The paths may be shared
    // with the window's earlier forecasts: they change far less often than the new names.
    ConvertForecast(std::shared_ptr<const std::vector<Text>> paths, NewNames newNames,
                    PathStyle style, const CaseMapper& caseMapper);
    ConvertForecast(std::vector<Text> paths, const std::vector<Text>& newNames, PathStyle style,
                    const CaseMapper& caseMapper);

    std::size_t size() const { return paths_.size(); }

    // The mark Convert would give entry i; kind None when its item would end under its new
    // name. Looks at the disk only for the entries of i's group not answered before.
    EntryMark forecast(std::size_t i, DiskLook& look);

    // Whether entry i was answered already (by its own forecast or with its group).
    bool known(std::size_t i) const { return known_[i].has_value(); }

private:
    std::uint64_t nameKey(TextView folder, TextView name);
    void buildIndex();
    std::vector<std::uint64_t> folderKeys(std::size_t i) const;
    std::vector<std::size_t> groupOf(std::size_t i) const;
    void runGroup(const std::vector<std::size_t>& group, DiskLook& look);

    std::shared_ptr<const std::vector<Text>> sharedPaths_;
    const std::vector<Text>& paths_;
    NewNames newNames_;
    PathStyle style_;
    const CaseMapper& caseMapper_;
    // (key, entry), sorted. Keys are hashes: two that collide only make a group larger.
    // own_: each entry's path, target and parking name. inside_: each entry with the key of
    // a folder above its path, where that key is some entry's own.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> own_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> inside_;
    std::vector<std::array<std::uint64_t, 3>> entryKeys_;
    std::vector<std::optional<EntryMark>> known_;
    Text folded_;
};

}  // namespace numora
