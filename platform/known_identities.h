// Items' identities already known to the program, so that a journal's plan need not look at
// every planned item on disk: the folder readings of a Convert hold each name's inode number.
#pragma once

#include <string_view>

#include "core/run_journal.h"

namespace numora {

class KnownIdentities {
public:
    virtual ~KnownIdentities() = default;
    // The identity of the item at the path (its bytes, absolute or as the list holds it),
    // when known: true and `out` set. False: the caller looks at the disk. May be called from
    // another thread than the one that made the object, while that one only looks.
    virtual bool knownIdentity(std::string_view pathBytes, ItemIdentity& out) const = 0;
};

}  // namespace numora
