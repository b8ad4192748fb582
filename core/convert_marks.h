// Convert's outcomes as marks on the entries.
#pragma once

#include <cstddef>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/entry_mark.h"

namespace numora {

// The mark Convert's run left on entry i of `list` (the list after the run); kind None for an
// item that ended under its new name.
EntryMark markOf(const ConvertResult& result, std::size_t i, const EntryList& list);

// Gives every entry the mark of its outcome in `result` (of a run over this list), replacing
// the marks of earlier runs. A refused run (no outcomes) changes no mark. Returns the rows
// whose mark changed, ascending.
std::vector<std::size_t> markOutcomes(EntryList& list, const ConvertResult& result);

}  // namespace numora
