// A mark on one entry: why Convert did not leave its item under the new name, or why it will
// not. A mark is plain data; the window turns it into an icon and a tooltip on the entry's row.
#pragma once

#include <cstdint>

namespace numora {

enum class MarkKind : std::uint8_t {
    None,
    Parked,   // the new name was taken: the item is (or would be) under the new name + ".faultname"
    Missing,  // no item at the entry's path
    Refused,  // the file system would not give the item the name tried
    // An entry above lists the same item: that entry renamed it, to another name than this
    // entry's new name.
    ListedTwice,
    Stopped,  // Convert was stopped before it came to this entry
};

struct EntryMark {
    MarkKind kind = MarkKind::None;
    // Refused: the name tried was the parking name (the new name was taken as well).
    bool parkingName = false;
    // Parked, forecasts only: the new name is held by an item that is not in the list (rather
    // than by an entry that keeps it or reaches it first).
    bool heldOutside = false;
    // Refused: the system's error number (errno); 0 when not known.
    int systemError = 0;

    explicit operator bool() const { return kind != MarkKind::None; }
    friend bool operator==(const EntryMark&, const EntryMark&) = default;
};

}  // namespace numora
