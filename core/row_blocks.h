// How the entry list reports a change in blocks of rows, so a view model can announce each
// block exactly (see list_commands.h for the conventions and a worked example).
#pragma once

#include <cstddef>
#include <functional>

namespace numora {

// Rows first..last, both included.
struct RowRange {
    std::size_t first;
    std::size_t last;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

// Rows first..last go to stand before row destinationChild, all counted in the list as it is
// just before this block moves (QAbstractItemModel::beginMoveRows).
struct RowMove {
    std::size_t first;
    std::size_t last;
    std::size_t destinationChild;
    friend bool operator==(const RowMove&, const RowMove&) = default;
};

// Called around one block of rows that a command adds or removes. Either may be empty. The
// hooks may read the list but must not change it.
struct RowHooks {
    std::function<void(RowRange)> before;
    std::function<void(RowRange)> after;
};

}  // namespace numora
