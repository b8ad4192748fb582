// The list's entries follow the items that Undo put back.
#pragma once

#include <cstddef>
#include <vector>

#include "core/entry_list.h"
#include "core/restore.h"

namespace numora {

// Entries whose items were put back (`moved`, of restoreItems or restoreRun) follow them: an
// entry whose path is a `from` takes its `to`, and so does an entry inside a folder that
// moved. Returns the entries whose paths changed, ascending.
std::vector<std::size_t> followRestoredItems(EntryList& list,
                                             const std::vector<RestoreResult::Moved>& moved);

}  // namespace numora
