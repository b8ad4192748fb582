// The duplicate suffix, found by comparing with every earlier entry in turn. Its cost grows
// with the square of the number of entries; Update uses SameNameIndex, which gives the same
// names, and this scan stays as the reference the index is checked against.
#pragma once

#include <cstddef>

#include "core/entry_list.h"
#include "core/text.h"

namespace numora {

// Gives `name`, the candidate of entry `index`, a suffix "_1", "_2", ... for every earlier
// entry (rows 0 to index - 1, their new names less the extension part) in the same folder
// whose name matches it ignoring the case of A to Z. One pass in ascending order: after a
// suffix is added only later rows are compared, with the suffixed name, and each further
// clash replaces the suffix with the next number (x, x_1, x_2; never x_1_2).
void AvoidSameNameByScan(const EntryList& list, std::size_t index, Text& name);

}  // namespace numora
